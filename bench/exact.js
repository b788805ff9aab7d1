'use strict';
// The exact engine (frontend/app/exact/) beside an independent analyzer, on
// the same machine and the same shoes, timed in the same run:
//
//   QUORVEL_ANALYZER=/path/to/driver node bench/exact.js [--runs N]
//
// (a) the table of stand, hit and double values of the 550 two-card hands and
//     up-cards, from a full 6-deck shoe (S17, DAS); goal at most 3 times the
//     analyzer's time;
// (b) the value of one round from a full 8-deck shoe (S17, DAS; every option,
//     splits included); goal at most 1.5 times the analyzer's time.
// The runs alternate, one of the engine's then one of the analyzer's, so that
// both meet the same load; each is reported by its median, and the ratio by
// the median of the per-pair ratios as well as by the ratio of the medians.
// The engine's first run (its tables built, its code not yet optimised) is
// shown apart. The engine's table is checked against the analyzer's figures
// of tests/engines/fixtures/exact-analyzer.json.
//
// QUORVEL_ANALYZER names a program of the analyzer's own that takes the shoe
// and the rules as arguments (cards of rank A, 2, ..., 10, then hits-soft-17,
// double-after-split and "unsplit post-split play", each 0 or 1) and, for
// each line "time N" on its standard input, builds its whole table (every
// hand's values, every split and the round) N times and prints each build's
// milliseconds on a line of its own. The analyzer has no cheaper way to give
// either figure. Without it the engine's figures are printed alone.
const path = require('node:path');
const { spawn } = require('node:child_process');
const { pathToFileURL } = require('node:url');
const readline = require('node:readline');

function option(name, fallback) {
  const at = process.argv.indexOf(name);
  return at > 0 && process.argv[at + 1] ? process.argv[at + 1] : fallback;
}

function summary(samples) {
  const sorted = samples.slice().sort((a, b) => a - b);
  return { n: sorted.length, median: sorted[Math.floor((sorted.length - 1) / 2)], max: sorted[sorted.length - 1] };
}

const MODULE = pathToFileURL(path.join(__dirname, '..', 'frontend', 'app', 'exact', 'index.js')).href;
const RANKS = ['2', '3', '4', '5', '6', '7', '8', '9', '10', 'A'];

function fullShoe(decks) {
  return Object.fromEntries(RANKS.map((rank) => [rank, rank === '10' ? 16 * decks : 4 * decks]));
}

// The analyzer as a process kept open: time() builds its table once.
function startAnalyzer(program, shoe) {
  const args = ['A', '2', '3', '4', '5', '6', '7', '8', '9', '10'].map((rank) => String(shoe[rank]));
  const child = spawn(program, [...args, '0', '1', '0'], { stdio: ['pipe', 'pipe', 'inherit'] });
  const lines = readline.createInterface({ input: child.stdout });
  const waiting = [];
  lines.on('line', (line) => {
    const next = waiting.shift();
    if (next) next.resolve(Number(line));
  });
  child.on('exit', (code) => {
    for (const next of waiting.splice(0)) next.reject(new Error(`the analyzer stopped (status ${code})`));
  });
  return {
    time() {
      return new Promise((resolve, reject) => {
        waiting.push({ resolve, reject });
        child.stdin.write('time 1\n');
      });
    },
    close() {
      child.stdin.end();
    },
  };
}

function table550(solver, shoe, rules) {
  solver.load(shoe, rules);
  const values = [];
  for (const up of RANKS) {
    for (let first = 0; first < RANKS.length; first += 1) {
      for (let second = first; second < RANKS.length; second += 1) {
        const hand = [RANKS[first], RANKS[second]];
        values.push([hand.join(','), up, solver.stand(hand, up), solver.hit(hand, up), solver.double(hand, up)]);
      }
    }
  }
  return values;
}

function roundValue(solver, shoe, rules) {
  return solver.load(shoe, rules).round();
}

function agreement(values) {
  const fixture = require('../tests/engines/fixtures/exact-analyzer.json');
  const reference = fixture.cases.find((entry) => entry.composition === '6 decks' && entry.rules === 's17 das');
  const byKey = new Map(reference.hands.map((row) => [row[0] + '|' + row[1], row]));
  let largest = 0;
  for (const [hand, up, stand, hit, double] of values) {
    const row = byKey.get(hand + '|' + up);
    largest = Math.max(largest, Math.abs(stand - row[2]), Math.abs(hit - row[3]), Math.abs(double - row[4]));
  }
  return largest;
}

const fmt = (value) => value.toFixed(1).padStart(9);

async function measure(name, work, analyzer, runs, goal) {
  const first = performance.now();
  work();
  const firstRun = performance.now() - first;
  const mine = [];
  const theirs = [];
  for (let run = 0; run < runs; run += 1) {
    const start = performance.now();
    work();
    mine.push(performance.now() - start);
    if (analyzer) theirs.push(await analyzer.time());
  }
  const own = summary(mine);
  console.log(name);
  console.log(`  engine, first run ${firstRun.toFixed(1)} ms; then ${runs} runs: median ${fmt(own.median)} ms, max ${fmt(own.max)} ms`);
  if (!analyzer) return;
  const other = summary(theirs);
  const ratios = summary(mine.map((value, index) => value / theirs[index]));
  console.log(`  analyzer, ${runs} runs:${''.padEnd(17)}median ${fmt(other.median)} ms, max ${fmt(other.max)} ms`);
  console.log(`  ratio engine / analyzer: median of pairs ${ratios.median.toFixed(2)}, medians ${(own.median / other.median).toFixed(2)}; ` +
    `goal at most ${goal}: ${ratios.median <= goal ? 'met' : 'NOT met'}`);
}

async function main() {
  const runs = Number(option('--runs', '15'));
  const engine = await import(MODULE);
  const rules = engine.exactRules({ ruleset: 's17', dasAllowed: true });
  const program = process.env.QUORVEL_ANALYZER;
  if (!program) {
    console.log('QUORVEL_ANALYZER is not set: the analyzer is not timed, and there are no ratios (see bench/exact.js)');
  }

  // Each run works from a fresh solver, as the analyzer does: a solver keeps
  // its tables while its shoe and rules are unchanged, so a second run on the
  // same shoe would only read them back.
  const solver = engine.createExactSolver();
  const fresh = () => engine.createExactSolver();
  const six = fullShoe(6);
  console.log(`(a) 550 two-card hands and up-cards, stand/hit/double, 6 decks, S17, DAS: largest difference from the analyzer's figures ${agreement(table550(solver, six, rules)).toExponential(1)}`);
  let analyzer = program ? startAnalyzer(program, six) : null;
  try {
    await measure('(a) table of the 550, 6 decks', () => table550(fresh(), six, rules), analyzer, runs, 3);
  } finally {
    if (analyzer) analyzer.close();
  }

  const eight = fullShoe(8);
  console.log(`(b) the round from 8 decks, S17, DAS: ${roundValue(fresh(), eight, rules).toFixed(12)}`);
  analyzer = program ? startAnalyzer(program, eight) : null;
  try {
    await measure('(b) one round value, 8 decks', () => roundValue(fresh(), eight, rules), analyzer, runs, 1.5);
  } finally {
    if (analyzer) analyzer.close();
  }
}

main().catch((error) => {
  console.error(error);
  process.exitCode = 1;
});
