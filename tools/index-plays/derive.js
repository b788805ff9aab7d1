'use strict';
// Derives the thresholds of the index plays whose up-card is a ten or an ace,
// under the four rulesets, from the advantage engine as it ships. The method
// is in method.js; derivation.md beside this file records a run.
//
//   node tools/index-plays/derive.js [--samples=N] [--decks=6,8] [--penetration=0.75]
//                                   [--seed=N] [--width=W] [--bootstrap=B] [--rows=11vA,10vA]
//
// --samples   decisions sampled per row and deck count (default 4000); each is
//             valued under all four rulesets, so the columns share their shoes
// --width     true-count bin width (default 1)
// --bootstrap resamplings for the spread of each threshold (default 200)
//
// The engine is read from the build's site folder (QUORVEL_SITE_DIR, default
// build/site): build first. Prints a markdown report on standard output and
// its progress on standard error.
const fs = require('node:fs');
const path = require('node:path');
const vm = require('node:vm');
const method = require('./method');

const RULESETS = ['s17', 'h17', 'enhc_s17', 'enhc_h17'];
const PEEK_RULESETS = ['s17', 'h17'];
// The sampled true counts: wide enough to see a play that starts to pay late,
// or that never does at any count a shoe is played at.
const TC_RANGE = [-6, 16];
// A bin worth fewer equally weighted samples than this is too noisy to read.
const MIN_EFFECTIVE = 20;

// The rows, with the published Hi-Lo thresholds for the games where the
// dealer peeks (S17 and H17); the derivation has to reproduce those before
// its no-hole-card figures are worth anything.
const ROWS = [
  { id: 'insurance', total: null, upcard: 'A', kind: 'insurance', published: { s17: 3, h17: 3 } },
  { id: '16v10', total: 16, upcard: '10', kind: 'stand', published: { s17: 0, h17: 0 } },
  { id: '15v10', total: 15, upcard: '10', kind: 'stand', published: { s17: 4, h17: 4 } },
  { id: '11vA', total: 11, upcard: 'A', kind: 'double', published: { s17: 1, h17: -1 } },
  { id: '10v10', total: 10, upcard: '10', kind: 'double', published: { s17: 4, h17: 4 } },
  { id: '10vA', total: 10, upcard: 'A', kind: 'double', published: { s17: 4, h17: 3 } },
];

function options(argv) {
  const read = (name, fallback) => {
    const arg = argv.find((value) => value.startsWith(`--${name}=`));
    return arg ? arg.slice(name.length + 3) : fallback;
  };
  return {
    samples: Number(read('samples', '4000')),
    decks: read('decks', '6,8').split(',').map(Number),
    penetration: Number(read('penetration', '0.75')),
    seed: Number(read('seed', '20240615')),
    width: Number(read('width', '1')),
    bootstrap: Number(read('bootstrap', '200')),
    rows: read('rows', ROWS.map((row) => row.id).join(',')).split(','),
  };
}

// Evaluated in this realm's own global, as the page evaluates it; a vm
// context's global would slow every built-in lookup of the engine.
function loadEngine() {
  const dir = process.env.QUORVEL_SITE_DIR || path.join(__dirname, '..', '..', 'build', 'site');
  const file = path.join(dir, 'advantage-engine.js');
  if (!fs.existsSync(file)) throw new Error(`no built engine at ${file}: build first (cmake --build build)`);
  new vm.Script(fs.readFileSync(file, 'utf8'), { filename: file }).runInThisContext();
  const engine = globalThis.QuorvelAdvantage;
  delete globalThis.QuorvelAdvantage;
  return engine;
}

// Decisions for one row and deck count, each valued under every ruleset.
function sampleRow(engine, row, decks, opts, random) {
  const counts = method.without(method.fullShoe(decks), [row.upcard]);
  const setting = {
    decks,
    upcard: row.upcard,
    hands: method.twoCardHands(row.total, counts),
    // Cards seen before the round: from a fresh shoe to the cut card, less
    // the round's own three cards.
    depths: [0, Math.round(opts.penetration * decks * 52) - 3],
    tcRange: TC_RANGE,
  };
  const samples = [];
  let tried = 0;
  while (samples.length < opts.samples) {
    tried += 1;
    const decision = method.sampleDecision(random, setting);
    if (decision === null) continue;
    const gains = {};
    for (const ruleset of RULESETS) gains[ruleset] = method.playGain(engine, row.kind, decision, ruleset);
    samples.push({ trueCount: decision.trueCount, weight: decision.weight, gains });
  }
  return { samples, tried };
}

function thresholdOf(samples, ruleset, width) {
  const curve = method.gainCurve(samples.map((s) => ({ trueCount: s.trueCount, weight: s.weight, gain: s.gains[ruleset] })), width);
  return { curve, crossing: method.crossingCount(curve, MIN_EFFECTIVE) };
}

// The threshold again over resamplings of the decisions: its spread.
function spreadOf(samples, ruleset, opts, random) {
  const values = [];
  for (let b = 0; b < opts.bootstrap; b += 1) {
    const resampled = samples.map(() => samples[Math.floor(random() * samples.length)]);
    const { crossing } = thresholdOf(resampled, ruleset, opts.width);
    if (crossing.kind === 'crossing') values.push(crossing.at);
  }
  values.sort((a, b) => a - b);
  if (values.length < opts.bootstrap * 0.9) return null;
  return [values[Math.floor(values.length * 0.05)], values[Math.ceil(values.length * 0.95) - 1]];
}

const fixed = (value, digits = 2) => (value >= 0 ? '+' : '') + value.toFixed(digits);

function describeCrossing(crossing, spread) {
  if (crossing.kind === 'crossing') {
    return fixed(crossing.at) + (spread ? ` (${fixed(spread[0])} to ${fixed(spread[1])})` : ' (unsteady)');
  }
  if (crossing.kind === 'never') return `never, up to ${fixed(crossing.upTo, 1)}`;
  return `always, from ${fixed(crossing.from, 1)}`;
}

// The value for the table: the crossing rounded to a whole count, from the
// mean over the deck counts; "never" when the play pays at no sampled count
// for any deck count, and "unsteady" when the deck counts disagree on that.
function tableValue(crossings) {
  if (crossings.every((c) => c.kind === 'never')) return 'never';
  if (!crossings.every((c) => c.kind === 'crossing')) return 'unsteady';
  const mean = crossings.reduce((sum, c) => sum + c.at, 0) / crossings.length;
  return fixed(Math.round(mean), 0);
}

function main() {
  const opts = options(process.argv.slice(2));
  const engine = loadEngine();
  const started = Date.now();
  const results = [];
  for (const row of ROWS.filter((r) => opts.rows.includes(r.id))) {
    const perDecks = [];
    for (const decks of opts.decks) {
      const rowStart = Date.now();
      const random = method.seededRandom(opts.seed + decks * 1000 + ROWS.indexOf(row));
      const { samples, tried } = sampleRow(engine, row, decks, opts, random);
      const byRuleset = {};
      for (const ruleset of RULESETS) {
        const { curve, crossing } = thresholdOf(samples, ruleset, opts.width);
        const spread = crossing.kind === 'crossing' ? spreadOf(samples, ruleset, opts, random) : null;
        byRuleset[ruleset] = { curve, crossing, spread };
      }
      perDecks.push({ decks, samples: samples.length, tried, byRuleset });
      process.stderr.write(`${row.id}, ${decks} decks: ${samples.length} decisions in ${((Date.now() - rowStart) / 1000).toFixed(0)} s\n`);
    }
    results.push({ row, perDecks });
  }
  const seconds = (Date.now() - started) / 1000;
  process.stdout.write(report(results, opts, seconds));
}

function report(results, opts, seconds) {
  const lines = [];
  lines.push(`Command: node tools/index-plays/derive.js --samples=${opts.samples} --decks=${opts.decks.join(',')} ` +
    `--penetration=${opts.penetration} --seed=${opts.seed} --width=${opts.width} --bootstrap=${opts.bootstrap}`);
  lines.push(`Run time: ${Math.round(seconds)} s. True counts sampled over ${TC_RANGE[0]} to +${TC_RANGE[1]}; ` +
    `bins worth fewer than ${MIN_EFFECTIVE} samples left out.`);
  lines.push('');
  lines.push('Crossing true count per row, ruleset and deck count (90 % bootstrap interval):');
  lines.push('');
  lines.push('| row | decks | decisions | s17 | h17 | enhc_s17 | enhc_h17 |');
  lines.push('|---|---|---|---|---|---|---|');
  for (const { row, perDecks } of results) {
    for (const run of perDecks) {
      const cells = RULESETS.map((r) => describeCrossing(run.byRuleset[r].crossing, run.byRuleset[r].spread));
      lines.push(`| ${row.id} | ${run.decks} | ${run.samples} of ${run.tried} | ${cells.join(' | ')} |`);
    }
  }
  lines.push('');
  lines.push('Rounded thresholds (mean over the deck counts), with the published values where the dealer peeks:');
  lines.push('');
  lines.push('| row | s17 | published | h17 | published | enhc_s17 | enhc_h17 |');
  lines.push('|---|---|---|---|---|---|---|');
  for (const { row, perDecks } of results) {
    const cells = [];
    for (const ruleset of RULESETS) {
      const crossings = perDecks.map((run) => run.byRuleset[ruleset].crossing);
      cells.push(tableValue(crossings));
      if (PEEK_RULESETS.includes(ruleset)) cells.push(fixed(row.published[ruleset], 0));
    }
    lines.push(`| ${row.id} | ${cells.join(' | ')} |`);
  }
  lines.push('');
  lines.push('Gain of the play over its fallback by true count (bins with their share of all decisions), enhc columns:');
  for (const { row, perDecks } of results) {
    for (const run of perDecks) {
      lines.push('');
      lines.push(`${row.id}, ${run.decks} decks: true count, share, enhc_s17 gain, enhc_h17 gain`);
      const s = run.byRuleset.enhc_s17.curve;
      const h = run.byRuleset.enhc_h17.curve;
      for (let i = 0; i < s.length; i += 1) {
        if (s[i].effective < MIN_EFFECTIVE) continue;
        lines.push(`    ${fixed(s[i].trueCount, 1)}  ${(s[i].share * 100).toFixed(2)} %  ${fixed(s[i].gain, 4)}  ${fixed(h[i].gain, 4)}`);
      }
    }
  }
  lines.push('');
  return lines.join('\n');
}

if (require.main === module) main();

module.exports = { ROWS, RULESETS, tableValue };
