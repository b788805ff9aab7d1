'use strict';
// Throughput of the advantage engine, measured on the document as it ships
// (the build's site folder, or QUORVEL_SITE_DIR), against the plain baseline
// in bench/advantage-reference.js timed in the same run.
//
//   node bench/advantage-engine.js [--runs=N] [--reference-runs=N]
//
// --reference-runs counts the passes of the baseline over the EV table, which
// without a cache takes tens of seconds each (default 3).
//
// Dealer tables: dealerOutcomesFromUpcard for each up-card over a full 8-deck
// shoe less that up-card, under S17 and under H17.
// EV table: standEV, hitEV, doubleEV and, for pairs, splitEV and
// sequentialSplitEV for each of the 55 two-card hands against each up-card,
// over a full 6-deck shoe less those three cards, against the dealer record of
// that up-card over the 6-deck shoe less the up-card. "Cold" runs in a fresh
// engine (an empty hit-value cache), "warm" repeats the table in that engine.
// A cold pass also pays for compiling the freshly loaded engine, as a page
// load would. Every figure is a median over the runs; the machine is shared,
// so compare ratios from one run rather than absolute times across runs.
const vm = require('node:vm');
const { readDocument } = require('../tests/support/documents');
const reference = require('./advantage-reference');

const CARD_ORDER = ['2', '3', '4', '5', '6', '7', '8', '9', '10', 'A'];
const S17 = Object.freeze({ dealerHitsSoft17: false });
const H17 = Object.freeze({ dealerHitsSoft17: true });

function option(name, fallback) {
  const arg = process.argv.find((value) => value.startsWith(`--${name}=`));
  return arg ? Math.max(1, Number(arg.split('=')[1]) || fallback) : fallback;
}
const RUNS = option('runs', 9);
const REFERENCE_RUNS = option('reference-runs', 3);

// Evaluated in this realm's own global, as the page evaluates it: a vm
// context's global object answers every lookup of a built-in (Object, Math,
// JSON...) through an interceptor, which would make the engine look several
// times slower than it is in a browser. Each evaluation makes a new engine
// with an empty cache.
const source = readDocument('advantage-engine.js');
const script = new vm.Script(source, { filename: 'advantage-engine.js' });
function freshEngine() {
  script.runInThisContext();
  const engine = globalThis.QuorvelAdvantage;
  delete globalThis.QuorvelAdvantage;
  return engine;
}

function median(values) {
  const sorted = values.slice().sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

function time(run) {
  const start = process.hrtime.bigint();
  const result = run();
  return { ms: Number(process.hrtime.bigint() - start) / 1e6, result };
}

const ms = (value) => `${value.toFixed(value < 10 ? 2 : 1)} ms`;
const ratio = (base, value) => `${(base / value).toFixed(1)}x`;
const mib = (bytes) => `${(bytes / 1048576).toFixed(1)} MiB`;

// Full shoe of `decks` less the given cards.
function shoeLess(engine, decks, cards) {
  const tallies = {};
  for (const card of cards) tallies[card] = (tallies[card] || 0) + 1;
  return engine.remainingShoe(decks, tallies);
}

// Object.is on every number, so -0 and NaN count too.
function sameNumbers(a, b) {
  if (a.length !== b.length) return false;
  return a.every((value, index) => Object.is(value, b[index]));
}

// ---- Dealer tables ---------------------------------------------------------

const setupEngine = freshEngine();
const dealerShoes = CARD_ORDER.map((upcard) => shoeLess(setupEngine, 8, [upcard]));

function dealerTable(impl, upcard, rules) {
  const record = impl.dealerOutcomesFromUpcard(upcard, dealerShoes[CARD_ORDER.indexOf(upcard)], rules);
  return ['17', '18', '19', '20', '21', 'blackjack', 'bust'].map((key) => record[key]);
}

function measureDealer(impl, runs) {
  const perUpcard = { s17: {}, h17: {} };
  const totals = { s17: [], h17: [] };
  let values = null;
  for (let run = 0; run < runs; run += 1) {
    const collected = [];
    for (const [name, rules] of [['s17', S17], ['h17', H17]]) {
      let total = 0;
      for (const upcard of CARD_ORDER) {
        const { ms: spent, result } = time(() => dealerTable(impl, upcard, rules));
        (perUpcard[name][upcard] = perUpcard[name][upcard] || []).push(spent);
        total += spent;
        collected.push(...result);
      }
      totals[name].push(total);
    }
    values = collected;
  }
  return { perUpcard, totals, values };
}

// ---- EV table --------------------------------------------------------------

const HANDS = [];
for (let i = 0; i < CARD_ORDER.length; i += 1) {
  for (let j = i; j < CARD_ORDER.length; j += 1) HANDS.push([CARD_ORDER[i], CARD_ORDER[j]]);
}
const FUNCTIONS = ['standEV', 'hitEV', 'doubleEV', 'splitEV', 'sequentialSplitEV'];
const evShoes = new Map();
for (const upcard of CARD_ORDER) {
  for (const hand of HANDS) evShoes.set(`${hand}|${upcard}`, shoeLess(setupEngine, 6, hand.concat(upcard)));
}

function dealerRecords(impl) {
  const records = {};
  for (const upcard of CARD_ORDER) records[upcard] = impl.dealerOutcomesFromUpcard(upcard, shoeLess(setupEngine, 6, [upcard]), S17);
  return records;
}

// One pass over the table; returns the time per function and every value.
function evTable(impl, dealers) {
  const spent = {};
  for (const name of FUNCTIONS) spent[name] = 0;
  const values = [];
  for (const upcard of CARD_ORDER) {
    const dealer = dealers[upcard];
    for (const hand of HANDS) {
      const shoe = evShoes.get(`${hand}|${upcard}`);
      for (const name of FUNCTIONS) {
        if ((name === 'splitEV' || name === 'sequentialSplitEV') && hand[0] !== hand[1]) continue;
        const args = name === 'standEV' ? [hand, dealer, S17] : [hand, shoe, dealer, S17];
        const start = process.hrtime.bigint();
        values.push(impl[name](...args));
        spent[name] += Number(process.hrtime.bigint() - start) / 1e6;
      }
    }
  }
  spent.total = FUNCTIONS.reduce((sum, name) => sum + spent[name], 0);
  return { spent, values };
}

function collect(into, spent) {
  for (const key of Object.keys(spent)) (into[key] = into[key] || []).push(spent[key]);
}

function measureEngineEV(runs) {
  const cold = {};
  const warm = {};
  let values = null;
  let cacheSize = 0;
  evTable(freshEngine(), dealerRecords(freshEngine())); // compile before timing
  for (let run = 0; run < runs; run += 1) {
    const engine = freshEngine();
    const dealers = dealerRecords(engine);
    const first = evTable(engine, dealers);
    collect(cold, first.spent);
    collect(warm, evTable(engine, dealers).spent);
    values = first.values;
    cacheSize = engine.getHitEVCacheSize();
  }
  return { cold, warm, values, cacheSize };
}

function measureReferenceEV(runs) {
  const spentRuns = {};
  let values = null;
  const dealers = dealerRecords(reference);
  for (let run = 0; run < runs; run += 1) {
    const pass = evTable(reference, dealers);
    collect(spentRuns, pass.spent);
    values = pass.values;
  }
  return { spent: spentRuns, values };
}

// ---- Run -------------------------------------------------------------------

const rssAtStart = process.resourceUsage().maxRSS * 1024;
measureDealer(freshEngine(), 2); // compile before timing
const engineDealer = measureDealer(freshEngine(), RUNS);
const engineEV = measureEngineEV(RUNS);
const engineHeap = process.memoryUsage().heapUsed;
const rssAfterEngine = process.resourceUsage().maxRSS * 1024;
const referenceDealer = measureDealer(reference, RUNS);
const referenceEV = measureReferenceEV(REFERENCE_RUNS);
const rssAfterReference = process.resourceUsage().maxRSS * 1024;

const dealerSame = sameNumbers(engineDealer.values, referenceDealer.values);
const evSame = sameNumbers(engineEV.values, referenceEV.values);

const lines = [];
lines.push(`advantage engine benchmark: medians of ${RUNS} runs (${REFERENCE_RUNS} for the reference EV table)`);
lines.push('');
lines.push('Dealer tables, full 8-deck shoe less the up-card');
lines.push('  up-card     S17 engine   H17 engine   S17 reference   H17 reference');
for (const upcard of CARD_ORDER) {
  const cell = (result, rule) => ms(median(result.perUpcard[rule][upcard])).padStart(10);
  lines.push(`  ${upcard.padEnd(8)}  ${cell(engineDealer, 's17')}   ${cell(engineDealer, 'h17')}   ` +
    `${cell(referenceDealer, 's17').padStart(13)}   ${cell(referenceDealer, 'h17').padStart(13)}`);
}
for (const rule of ['s17', 'h17']) {
  const engine = median(engineDealer.totals[rule]);
  const base = median(referenceDealer.totals[rule]);
  lines.push(`  ten tables ${rule.toUpperCase()}: engine ${ms(engine)}, reference ${ms(base)}, ` +
    `${ratio(base, engine)} faster (goal: under 35 ms)`);
}
lines.push(`  results identical to the reference: ${dealerSame ? 'yes' : 'NO'} (${engineDealer.values.length} values)`);
lines.push('');
lines.push(`EV table, full 6-deck shoe: ${HANDS.length} hands x ${CARD_ORDER.length} up-cards, ` +
  `${engineEV.values.length} values`);
lines.push('  function             engine cold   engine warm     reference   cold vs reference');
for (const name of FUNCTIONS.concat('total')) {
  const cold = median(engineEV.cold[name]);
  const warm = median(engineEV.warm[name]);
  const base = median(referenceEV.spent[name]);
  lines.push(`  ${name.padEnd(18)} ${ms(cold).padStart(12)}  ${ms(warm).padStart(12)}  ` +
    `${ms(base).padStart(12)}   ${ratio(base, cold).padStart(8)}`);
}
lines.push('  (goal: total under 1 s)');
lines.push(`  results identical to the reference: ${evSame ? 'yes' : 'NO'}`);
lines.push(`  hit-value cache after a cold pass and a warm pass: ${engineEV.cacheSize} entries`);
lines.push('');
lines.push(`Memory: peak RSS ${mib(rssAtStart)} at start, ${mib(rssAfterEngine)} after the engine runs, ` +
  `${mib(rssAfterReference)} after the reference; heap in use after the engine runs ${mib(engineHeap)}`);
console.log(lines.join('\n'));
if (!dealerSame || !evSame) process.exitCode = 1;
