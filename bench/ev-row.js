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
//    between actions), the two variants measured alternately in fresh pages.
//    The row's answers arrive between taps; the script time of writing each
//    answer into the row is measured on its own.
// Goals: latency median under 50 ms; script time per tap with the row on at
// most 10 % above the row off. Served cross-origin isolated for microsecond
// timers, like render-per-tap.
const path = require('node:path');
const { launchBrowser } = require('../tests/support/browser');
const { siteDir } = require('../tests/support/documents');
const { dealShoe, timeActionsInPage, serveIsolated, summary, bestOfRuns, option } = require('./render-per-tap');

const ANSWER_TIMEOUT_MS = 30000;

// Runs in the page before its scripts: wraps the row's answer handler (looked
// up by name when the row's channel is first made) to time it.
function timeAnswers() {
  window.answerTimes = [];
  document.addEventListener('DOMContentLoaded', () => {
    const original = window.onEvAnswer;
    window.onEvAnswer = function timedAnswer(...args) {
      const start = performance.now();
      original.apply(this, args);
      window.answerTimes.push(performance.now() - start);
    };
  });
}

// Runs inside the page: each action is clicked after a frame; when the click
// leaves the row dimmed, waits for the row to hold the new values.
async function latencyInPage({ actions, timeoutMs }) {
  const row = document.getElementById('evRow');
  const frame = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
  const target = (action) => {
    switch (action[0]) {
      case 'card':
        return document.querySelector(`#${action[1]}CardButtons button[data-card="${action[2]}"]`);
      case 'undo':
        return document.getElementById('undoBtn');
      case 'split':
        return document.getElementById('splitBtn');
      case 'tab':
        return document.querySelector(`#handTabs button:nth-child(${action[1] + 1})`);
      case 'newRound':
        return document.getElementById('newRoundBtn');
      default:
        throw new Error(`unknown action ${action[0]}`);
    }
  };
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
    const button = target(actions[index]);
    await frame();
    const start = performance.now();
    button.click();
    if (row.classList.contains('ev-pending')) latencies.push(await settled(start, index));
  }
  return latencies;
}

async function openPage(browser, url, rowOn) {
  const context = await browser.newContext({ viewport: { width: 1180, height: 820 } });
  await context.addInitScript((on) => {
    if (sessionStorage.getItem('bench-seeded')) return;
    sessionStorage.setItem('bench-seeded', '1');
    localStorage.setItem('cc_disclaimer_acknowledged', 'true');
    localStorage.setItem('quorvel_show_ev', on ? 'true' : 'false');
  }, rowOn);
  await context.addInitScript(timeAnswers);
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
      const { page, errors, close } = await openPage(browser, site.url, true);
      const latencies = await page.evaluate(latencyInPage, { actions: shoe.actions, timeoutMs: ANSWER_TIMEOUT_MS });
      if (errors.length) throw new Error(`latency run ${run + 1}: ${errors[0]}`);
      await close();
      latencyRuns.push(latencies);
    }

    // 2. Script time per tap, row off and on, alternately.
    const tapTimes = { off: [], on: [] };
    const cardTimes = { off: [], on: [] };
    const answerTimes = [];
    for (let run = 0; run < runs; run += 1) {
      for (const variant of run % 2 === 0 ? ['off', 'on'] : ['on', 'off']) {
        const { page, errors, close } = await openPage(browser, site.url, variant === 'on');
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
    const off = summary(tapTimes.off);
    const on = summary(tapTimes.on);
    line('  row off, all actions', off);
    line('  row on, all actions', on);
    line('  row off, card taps', summary(cardTimes.off));
    line('  row on, card taps', summary(cardTimes.on));
    const bestOff = summary(bestOfRuns(tapTimes.off, runs));
    const bestOn = summary(bestOfRuns(tapTimes.on, runs));
    line(`  row off, best of ${runs} per action`, bestOff);
    line(`  row on, best of ${runs} per action`, bestOn);
    line('  writing an answer into the row', summary(answerTimes));
    console.log(`on/off ratio: median ${(on.median / off.median).toFixed(3)}, p99 ${(on.p99 / off.p99).toFixed(3)}; ` +
      `best of ${runs}: median ${(bestOn.median / bestOff.median).toFixed(3)}, p99 ${(bestOn.p99 / bestOff.p99).toFixed(3)}`);
    console.log(`goal latency median < 50 ms: ${all.median < 50 ? 'met' : 'NOT met'} (${all.median.toFixed(1)} ms)`);
    const growth = bestOn.median / bestOff.median - 1;
    console.log(`goal script time per tap grows at most 10 % with the row on (best of ${runs}, median): ` +
      `${growth <= 0.1 ? 'met' : 'NOT met'} (${(growth * 100).toFixed(1)} %)`);
  } finally {
    await browser.close();
    await site.close();
  }
}

main().catch((error) => {
  console.error(error);
  process.exitCode = 1;
});
