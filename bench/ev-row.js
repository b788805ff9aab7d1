'use strict';
// The EV row in Chromium, over the whole 8-deck shoe of bench/render-per-tap.js
// (rounds with splits, hand switches and undos):
//
//   node bench/ev-row.js [--runs N] [--site DIR]
//
// 1. Latency: from the start of a tap's click to the moment the row holds
//    that tap's values (the answer written into the page, before the frame
//    that paints it), each tap waiting for its values before the next.
//    Reported over the taps that ask for values (the row was left dimmed),
//    per run and over all runs; the first tap of each run also starts the
//    worker and loads the engine into it, and is shown on its own.
// 2. Script time per tap with the row off and on, timed as render-per-tap
//    times it (performance.now() around the button's own click(), a frame
//    between actions), the variants measured in turn in fresh pages. A third
//    variant keeps the row on with a stand-in worker that answers at once and
//    computes nothing: the row's own work on the page's thread without the
//    real worker's computation competing for the machine's two cores. The
//    row's share of a tap is that variant's time less the row off's, action
//    by action (best of the runs of each); the writing of each answer (which
//    arrives between taps) is timed on its own.
// Goals: latency median under 50 ms; script time per tap with the row on at
// most 10 % above the row off. Served cross-origin isolated for microsecond
// timers, like render-per-tap.
const path = require('node:path');
const { launchBrowser } = require('../tests/support/browser');
const { siteDir } = require('../tests/support/documents');
const { dealShoe, installActionTargets, timeActionsInPage, serveIsolated, summary, bestOfRuns, option } = require('./render-per-tap');

const ANSWER_TIMEOUT_MS = 30000;

// Runs in the page before its scripts: every worker the page makes has the
// handler the page gives it for answers timed, which is the writing of an
// answer into the row.
function timeAnswers() {
  window.answerTimes = [];
  const Original = window.Worker;
  window.Worker = class TimedWorker extends Original {
    set onmessage(handler) {
      super.onmessage = (event) => {
        const start = performance.now();
        handler(event);
        window.answerTimes.push(performance.now() - start);
      };
    }

    get onmessage() {
      return super.onmessage;
    }
  };
}

// Runs in the page before its scripts: the page's workers replaced by one that
// answers every request at once with fixed values, computing nothing. The row
// does all its own work on the page's thread; only the worker's computation,
// which competes for the machine's cores, is gone.
function idleWorker() {
  window.Worker = class IdleWorker {
    constructor() {
      this.onmessage = null;
      this.onerror = null;
    }

    addEventListener() {}

    postMessage(request) {
      setTimeout(() => this.onmessage({ data: { id: request.id, values: { stand: -0.54, hit: -0.53, double: null, split: null } } }), 0);
    }
  };
}

// Runs inside the page: each action is clicked after a frame; when the click
// leaves the row dimmed, waits for the row to hold the new values.
async function latencyInPage({ actions, timeoutMs }) {
  const row = document.getElementById('evRow');
  const frame = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
  const settled = (start, index) => new Promise((resolve, reject) => {
    const timer = setTimeout(() => {
      observer.disconnect();
      reject(new Error(`action ${index}: no values in the EV row within ${timeoutMs} ms`));
    }, timeoutMs);
    const observer = new MutationObserver(() => {
      if (row.classList.contains('ev-pending')) return;
      const at = performance.now();
      clearTimeout(timer);
      observer.disconnect();
      resolve(at - start);
    });
    observer.observe(row, { attributes: true, attributeFilter: ['class'] });
  });
  const latencies = [];
  for (let index = 0; index < actions.length; index += 1) {
    const button = window.benchTarget(actions[index]);
    await frame();
    const start = performance.now();
    button.click();
    if (row.classList.contains('ev-pending')) latencies.push(await settled(start, index));
  }
  return latencies;
}

// variant: 'off', 'on', or 'idle' (on, with the worker that computes nothing).
async function openPage(browser, url, variant) {
  const context = await browser.newContext({ viewport: { width: 1180, height: 820 } });
  await context.addInitScript((on) => {
    if (sessionStorage.getItem('bench-seeded')) return;
    sessionStorage.setItem('bench-seeded', '1');
    localStorage.setItem('cc_disclaimer_acknowledged', 'true');
    localStorage.setItem('quorvel_show_ev', on ? 'true' : 'false');
  }, variant !== 'off');
  await context.addInitScript(installActionTargets);
  await context.addInitScript(variant === 'idle' ? idleWorker : timeAnswers);
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error));
  await page.goto(`${url}/index.html`);
  await page.waitForFunction(() => document.documentElement.dataset.ready === 'true', null, { timeout: 30000 });
  if (!(await page.evaluate(() => crossOriginIsolated))) {
    throw new Error('the page is not cross-origin isolated: timer resolution would be too coarse');
  }
  await page.click('#startGameBtn');
  return { page, errors, close: () => context.close() };
}

const fmt = (value) => value.toFixed(3).padStart(9);

async function main() {
  const runs = Number(option('--runs', '3'));
  const dir = path.resolve(option('--site', siteDir()));
  const shoe = dealShoe();
  const site = await serveIsolated(dir);
  const browser = await launchBrowser();
  try {
    // 1. Latency from a tap to its values.
    const latencyRuns = [];
    for (let run = 0; run < runs; run += 1) {
      const { page, errors, close } = await openPage(browser, site.url, 'on');
      const latencies = await page.evaluate(latencyInPage, { actions: shoe.actions, timeoutMs: ANSWER_TIMEOUT_MS });
      if (errors.length) throw new Error(`latency run ${run + 1}: ${errors[0]}`);
      await close();
      latencyRuns.push(latencies);
    }

    // 2. Script time per tap, row off, on, and on with a worker that
    // computes nothing, in turn.
    const VARIANTS = ['off', 'on', 'idle'];
    const tapTimes = { off: [], on: [], idle: [] };
    const cardTimes = { off: [], on: [], idle: [] };
    const answerTimes = [];
    for (let run = 0; run < runs; run += 1) {
      const order = run % 2 === 0 ? VARIANTS : VARIANTS.slice().reverse();
      for (const variant of order) {
        const { page, errors, close } = await openPage(browser, site.url, variant);
        const times = await page.evaluate(timeActionsInPage, shoe.actions);
        if (variant === 'on') {
          // The last answer may still be on its way.
          await page.waitForFunction(() => !document.getElementById('evRow').classList.contains('ev-pending'), null, { timeout: ANSWER_TIMEOUT_MS });
          answerTimes.push(...(await page.evaluate(() => window.answerTimes)));
        }
        if (errors.length) throw new Error(`row ${variant}, run ${run + 1}: ${errors[0]}`);
        await close();
        tapTimes[variant].push(...times.map((t) => t[1]));
        cardTimes[variant].push(...times.filter((t) => t[0] === 'card').map((t) => t[1]));
      }
    }

    console.log(`EV row: one 8-deck shoe, ${shoe.cardTaps} card taps, ${shoe.actions.length} actions per run, ${runs} runs, ${dir}`);
    console.log('latency from a tap to its values in the row, ms (taps that ask for values):');
    console.log(`${''.padEnd(34)}${'n'.padStart(6)}${'median'.padStart(9)}${'p99'.padStart(9)}${'max'.padStart(9)}`);
    latencyRuns.forEach((latencies, run) => {
      const s = summary(latencies.slice(1));
      console.log(`${`  run ${run + 1}, first tap ${latencies[0].toFixed(1)} ms, then`.padEnd(34)}${String(s.n).padStart(6)}${fmt(s.median)}${fmt(s.p99)}${fmt(s.max)}`);
    });
    const all = summary(latencyRuns.flatMap((latencies) => latencies.slice(1)));
    console.log(`${'  all runs, first taps apart'.padEnd(34)}${String(all.n).padStart(6)}${fmt(all.median)}${fmt(all.p99)}${fmt(all.max)}`);

    console.log('script time per action, ms:');
    console.log(`${''.padEnd(34)}${'median'.padStart(9)}${'p99'.padStart(9)}${'max'.padStart(9)}`);
    const line = (label, s) => console.log(`${label.padEnd(34)}${fmt(s.median)}${fmt(s.p99)}${fmt(s.max)}`);
    const labels = { off: 'row off', on: 'row on', idle: 'row on, idle worker' };
    for (const variant of VARIANTS) line(`  ${labels[variant]}, all actions`, summary(tapTimes[variant]));
    for (const variant of VARIANTS) line(`  ${labels[variant]}, card taps`, summary(cardTimes[variant]));
    const best = {};
    for (const variant of VARIANTS) {
      best[variant] = summary(bestOfRuns(tapTimes[variant], runs));
      line(`  ${labels[variant]}, best of ${runs}`, best[variant]);
    }
    // Every run does the same actions in the same order.
    const idleBest = bestOfRuns(tapTimes.idle, runs);
    const offBest = bestOfRuns(tapTimes.off, runs);
    line(`  the row's share of a tap, best of ${runs}`, summary(idleBest.map((time, i) => time - offBest[i])));
    line('  writing an answer into the row', summary(answerTimes));
    const off = summary(tapTimes.off);
    const ratios = (variant) => `median ${(summary(tapTimes[variant]).median / off.median).toFixed(3)}, ` +
      `p99 ${(summary(tapTimes[variant]).p99 / off.p99).toFixed(3)}; best of ${runs}: ` +
      `median ${(best[variant].median / best.off.median).toFixed(3)}, p99 ${(best[variant].p99 / best.off.p99).toFixed(3)}`;
    console.log(`ratio to row off: row on ${ratios('on')}`);
    console.log(`                  idle worker ${ratios('idle')}`);
    console.log(`goal latency median < 50 ms: ${all.median < 50 ? 'met' : 'NOT met'} (${all.median.toFixed(1)} ms)`);
    for (const variant of ['on', 'idle']) {
      const growth = best[variant].median / best.off.median - 1;
      console.log(`goal script time per tap grows at most 10 % (${labels[variant]}, best of ${runs}, median): ` +
        `${growth <= 0.1 ? 'met' : 'NOT met'} (${(growth * 100).toFixed(1)} %)`);
    }
  } finally {
    await browser.close();
    await site.close();
  }
}

main().catch((error) => {
  console.error(error);
  process.exitCode = 1;
});
