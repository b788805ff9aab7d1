'use strict';
// Script time per tap of the main view in Chromium, over a whole 8-deck shoe
// dealt in rounds with splits, hand switches and undos.
//
//   node bench/render-per-tap.js [--runs N] [--site DIR]
//
// Each action is timed inside the page with performance.now() around the
// button's own click(), so the figure is the handler and its full render
// cycle, not the automation round-trip; the page gets a frame between actions
// so every tap starts from a laid-out view. Variants, measured alternately in
// fresh pages of one browser:
//   baseline      a trivial handler writing a counter into one element
//   full view     the main view as it ships
//   no play rows  the same with the count-based plays list emptied
//   keys          the full view driven by key presses instead of clicks: each
//                 action becomes its key (a section key first where the
//                 section changes), each key press timed around the dispatch
//                 of its keydown event
//   EV row on     the full view with "Show exact EVs" switched on in the
//                 settings: the EV row and the exact edge, each tap also
//                 asking their workers for the exact values
// The documents are served cross-origin isolated so that performance.now()
// has microsecond resolution.
//
// Figures come twice: over all samples as measured, and per action the best
// of the runs, which takes out the time the process spent descheduled on a
// busy machine and leaves the cost of the code.
//
// Forced synchronous layout: one more run of the full view is traced, and
// every layout or style recalculation that happens inside a click's dispatch
// (rather than in the next frame) is counted. A control run that reads
// offsetWidth after each tap shows that the count does catch forced layout.
// The page's start-up is traced the same way, with the notice and with the
// start screen as the first screen, beside a control that forces one layout.
const path = require('node:path');
const { launchBrowser, startSiteServer } = require('../tests/support/browser');
const { siteDir } = require('../tests/support/documents');
const { seededRandom } = require('../tests/support/random');

function option(name, fallback) {
  const at = process.argv.indexOf(name);
  return at > 0 && process.argv[at + 1] ? process.argv[at + 1] : fallback;
}

// Cross-origin isolation gives performance.now() microsecond resolution.
function serveIsolated(dir) {
  return startSiteServer(dir, {
    'Cross-Origin-Opener-Policy': 'same-origin',
    'Cross-Origin-Embedder-Policy': 'require-corp',
  });
}

function handTotal(cards) {
  let total = 0;
  let aces = 0;
  for (const card of cards) {
    if (card === 'A') {
      total += 11;
      aces += 1;
    } else total += Number(card);
  }
  while (total > 21 && aces > 0) {
    total -= 10;
    aces -= 1;
  }
  return total;
}

// The actions of one shoe: every one of the 416 cards tapped into a section,
// in rounds of 0-3 other players, the user and the dealer; pairs are split and
// both hands played; every 17th card tap is undone and tapped again.
function dealShoe(seed = 20240607) {
  const random = seededRandom(seed);
  const shoe = [];
  for (let deck = 0; deck < 8; deck += 1) {
    for (const card of ['2', '3', '4', '5', '6', '7', '8', '9', 'A']) for (let i = 0; i < 4; i += 1) shoe.push(card);
    for (let i = 0; i < 16; i += 1) shoe.push('10');
  }
  for (let i = shoe.length - 1; i > 0; i -= 1) {
    const j = Math.floor(random() * (i + 1));
    [shoe[i], shoe[j]] = [shoe[j], shoe[i]];
  }

  const actions = [];
  let cardTaps = 0;
  const tapCard = (grid) => {
    if (shoe.length === 0) return null;
    const card = shoe.pop();
    actions.push(['card', grid, card]);
    cardTaps += 1;
    if (cardTaps % 17 === 0) {
      actions.push(['undo']);
      actions.push(['card', grid, card]);
    }
    return card;
  };
  const playHand = (hand) => {
    while (shoe.length > 0 && handTotal(hand) < 17) hand.push(tapCard('my'));
  };

  while (shoe.length > 0) {
    const others = Math.floor(random() * 4);
    const hand = [];
    const dealer = [];
    for (let p = 0; p < others; p += 1) tapCard('other');
    hand.push(tapCard('my'));
    dealer.push(tapCard('dealer'));
    for (let p = 0; p < others; p += 1) tapCard('other');
    hand.push(tapCard('my'));
    if (hand[0] !== null && hand[0] === hand[1]) {
      actions.push(['split']);
      const first = [hand[0]];
      const second = [hand[1]];
      playHand(first);
      actions.push(['tab', 1]);
      playHand(second);
    } else {
      playHand(hand.filter((card) => card !== null));
    }
    while (shoe.length > 0 && handTotal(dealer) < 17) dealer.push(tapCard('dealer'));
    actions.push(['newRound']);
  }
  return { actions, cardTaps };
}

// Runs in the page before its scripts: window.benchTarget(action) is what an
// action presses, something with a click(): its button, or for a key press a
// stand-in that dispatches the key.
function installActionTargets() {
  window.benchTarget = (action) => {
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
      case 'counter':
        return document.getElementById('benchCounter');
      case 'key':
        return { click: () => document.body.dispatchEvent(new KeyboardEvent('keydown', { key: action[1], bubbles: true, cancelable: true })) };
      default:
        throw new Error(`unknown action ${action[0]}`);
    }
  };
}

// Runs inside the page: resolves each action to its button, waits for a frame,
// then times the click. Returns the times per action kind.
async function timeActionsInPage(actions) {
  const frame = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
  const times = [];
  for (const action of actions) {
    const button = window.benchTarget(action);
    await frame();
    const start = performance.now();
    button.click();
    times.push([action[0] === 'key' ? action[2] : action[0], performance.now() - start]);
  }
  return times;
}

function addCounter() {
  const button = document.createElement('button');
  button.id = 'benchCounter';
  document.body.append(button);
  let taps = 0;
  button.addEventListener('click', () => {
    taps += 1;
    button.textContent = String(taps);
  });
}

const VARIANTS = {
  baseline: {
    prepare: addCounter,
    actions: (shoe) => shoe.actions.map(() => ['counter']),
  },
  'full view': { prepare: () => {}, actions: (shoe) => shoe.actions },
  'no play rows': {
    prepare: () => {
      document.getElementById('deviationList').replaceChildren();
    },
    actions: (shoe) => shoe.actions,
  },
  keys: { prepare: () => {}, actions: (shoe) => keyPresses(shoe.actions) },
  'EV row on': {
    prepare: () => {
      const toggle = document.getElementById('evToggle');
      if (!toggle.checked) toggle.click();
      if (document.getElementById('evRow').hidden) throw new Error('the EV row did not open');
    },
    actions: (shoe) => shoe.actions,
  },
};

// The shoe's actions as the keys that do them. Each key press is labelled
// with the kind of action it does ('card', 'section', 'undo', ...).
function keyPresses(actions) {
  const sectionKeys = { other: 'o', my: 'm', dealer: 'd' };
  const cardKeys = { 10: 't', A: 'a' };
  const keys = [];
  let section = 'my';
  for (const action of actions) {
    switch (action[0]) {
      case 'card':
        if (action[1] !== section) {
          section = action[1];
          keys.push(['key', sectionKeys[section], 'section']);
        }
        keys.push(['key', cardKeys[action[2]] || action[2], 'card']);
        break;
      case 'undo':
        keys.push(['key', 'Backspace', 'undo']);
        break;
      case 'split':
        keys.push(['key', 's', 'split']);
        break;
      case 'tab':
        keys.push(['key', 'ArrowRight', 'tab']);
        break;
      case 'newRound':
        keys.push(['key', 'n', 'newRound']);
        section = 'my';
        break;
      default:
        throw new Error(`no key for ${action[0]}`);
    }
  }
  return keys;
}

// The main view in use: the notice accepted and a shoe started.
async function openPage(browser, url) {
  const page = await browser.newPage({ viewport: { width: 1180, height: 820 } });
  const errors = [];
  page.on('pageerror', (error) => errors.push(error));
  await page.addInitScript(() => localStorage.setItem('cc_disclaimer_acknowledged', 'true'));
  await page.addInitScript(installActionTargets);
  await page.goto(`${url}/index.html`);
  await page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
  await page.click('#startGameBtn');
  const isolated = await page.evaluate(() => crossOriginIsolated);
  if (!isolated) throw new Error('the page is not cross-origin isolated: timer resolution would be too coarse');
  return { page, errors };
}

async function measure(browser, url, name, shoe) {
  const { page, errors } = await openPage(browser, url);
  const variant = VARIANTS[name];
  await page.evaluate(variant.prepare);
  const times = await page.evaluate(timeActionsInPage, variant.actions(shoe));
  if (errors.length) throw new Error(`${name}: ${errors[0]}`);
  await page.close();
  return times;
}

// Runs the full view's actions under a trace and counts the layouts and style
// recalculations that ran inside a click's dispatch: with a frame between
// taps, only a forced read can make the engine do either there.
async function forcedLayouts(browser, url, shoe, readLayoutAfterEachTap) {
  const { page } = await openPage(browser, url);
  if (readLayoutAfterEachTap) {
    await page.evaluate(() => {
      document.getElementById('mainGameView').addEventListener('click', () => {
        void document.getElementById('mainGameView').offsetWidth;
      });
    });
  }
  await browser.startTracing(page, { categories: ['devtools.timeline', 'disabled-by-default-devtools.timeline'] });
  await page.evaluate(timeActionsInPage, shoe.actions);
  const trace = JSON.parse((await browser.stopTracing()).toString('utf8'));
  await page.close();

  const events = Array.isArray(trace) ? trace : trace.traceEvents;
  const clicks = events.filter((e) => e.name === 'EventDispatch' && e.ph === 'X' && e.args && e.args.data && e.args.data.type === 'click');
  const inside = (e) => clicks.some((c) => c.pid === e.pid && c.tid === e.tid && e.ts >= c.ts && e.ts < c.ts + c.dur);
  const count = (name) => events.filter((e) => e.name === name && (e.ph === 'X' || e.ph === 'B') && inside(e)).length;
  return { clicks: clicks.length, layouts: count('Layout'), styles: count('UpdateLayoutTree') };
}

// Traces the page's start-up, from the navigation until the page says it is
// ready, and counts the layouts and style recalculations that script forced:
// those nested in the running of a script, a timer or an animation-frame
// callback. The first screen is the notice (first run) or the start screen.
// `forceOne` adds a script that reads a layout value before the page's own, as
// a control that the count catches a forced layout.
async function startupForcedLayouts(browser, url, { acknowledged, forceOne = false }) {
  const context = await browser.newContext({ viewport: { width: 1180, height: 820 } });
  try {
    if (acknowledged) await context.addInitScript(() => localStorage.setItem('cc_disclaimer_acknowledged', 'true'));
    if (forceOne) {
      await context.addInitScript(() => document.addEventListener('DOMContentLoaded', () => {
        void document.body.offsetWidth;
      }));
    }
    const page = await context.newPage();
    await page.goto(`${url}/blank-between-tests`);
    await browser.startTracing(page, { categories: ['devtools.timeline', 'disabled-by-default-devtools.timeline'] });
    await page.goto(`${url}/index.html`);
    await page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
    const trace = JSON.parse((await browser.stopTracing()).toString('utf8'));
    const events = Array.isArray(trace) ? trace : trace.traceEvents;
    const scripts = events.filter((e) => e.ph === 'X' &&
      ['EvaluateScript', 'v8.evaluateModule', 'FunctionCall', 'TimerFire', 'FireAnimationFrame', 'EventDispatch'].includes(e.name));
    const inside = (e) => scripts.some((c) => c.pid === e.pid && c.tid === e.tid && e.ts >= c.ts && e.ts < c.ts + c.dur);
    const count = (name) => events.filter((e) => e.name === name && (e.ph === 'X' || e.ph === 'B') && inside(e)).length;
    return { layouts: count('Layout'), styles: count('UpdateLayoutTree') };
  } finally {
    await context.close();
  }
}

function percentile(sorted, p) {
  if (sorted.length === 0) return NaN;
  const rank = Math.ceil((p / 100) * sorted.length) - 1;
  return sorted[Math.min(sorted.length - 1, Math.max(0, rank))];
}

function summary(samples) {
  const sorted = samples.slice().sort((a, b) => a - b);
  return { n: sorted.length, median: percentile(sorted, 50), p99: percentile(sorted, 99), max: sorted[sorted.length - 1] };
}

// The runs hold the same actions in the same order: the samples of run r are
// samples[r * n .. (r + 1) * n - 1].
function bestOfRuns(samples, runs) {
  const n = samples.length / runs;
  const best = [];
  for (let i = 0; i < n; i += 1) {
    let min = Infinity;
    for (let r = 0; r < runs; r += 1) min = Math.min(min, samples[r * n + i]);
    best.push(min);
  }
  return best;
}

async function main() {
  const runs = Number(option('--runs', '3'));
  const dir = path.resolve(option('--site', siteDir()));
  const shoe = dealShoe();
  const kinds = {};
  for (const action of shoe.actions) kinds[action[0]] = (kinds[action[0]] || 0) + 1;

  const site = await serveIsolated(dir);
  const browser = await launchBrowser();
  const samples = { baseline: [], 'full view': [], 'no play rows': [], keys: [], 'EV row on': [] };
  const cardSamples = { 'full view': [], 'no play rows': [], keys: [], 'EV row on': [] };
  try {
    for (let run = 0; run < runs; run += 1) {
      // Alternate the order so drift on a shared machine spreads over all variants.
      const order = ['baseline', 'full view', 'EV row on', 'keys', 'no play rows'];
      if (run % 2 === 1) order.reverse();
      for (const name of order) {
        const times = await measure(browser, site.url, name, shoe);
        samples[name].push(...times.map((t) => t[1]));
        if (cardSamples[name]) cardSamples[name].push(...times.filter((t) => t[0] === 'card').map((t) => t[1]));
      }
    }
    const forced = await forcedLayouts(browser, site.url, shoe, false);
    const control = await forcedLayouts(browser, site.url, shoe, true);
    const startNotice = await startupForcedLayouts(browser, site.url, { acknowledged: false });
    const startScreen = await startupForcedLayouts(browser, site.url, { acknowledged: true });
    const startControl = await startupForcedLayouts(browser, site.url, { acknowledged: true, forceOne: true });

    const base = summary(samples.baseline);
    const bestBase = summary(bestOfRuns(samples.baseline, runs));
    const line = (label, s, b = base) =>
      `${label.padEnd(42)}${s.median.toFixed(3).padStart(9)}${s.p99.toFixed(3).padStart(9)}${s.max.toFixed(3).padStart(9)}` +
      `${(s.median / b.median).toFixed(1).padStart(9)}x${(s.p99 / b.p99).toFixed(1).padStart(8)}x`;
    console.log(`render per tap: one 8-deck shoe, ${shoe.cardTaps} card taps, ${shoe.actions.length} actions per run ` +
      `(${Object.entries(kinds).map(([k, v]) => `${k} ${v}`).join(', ')}), ${runs} runs per variant`);
    console.log(`script time per action in ms, ${dir}`);
    console.log(`${'variant'.padEnd(42)}${'median'.padStart(9)}${'p99'.padStart(9)}${'max'.padStart(9)}${'med/base'.padStart(10)}${'p99/base'.padStart(9)}`);
    console.log('as measured:');
    console.log(line('  baseline (counter in one element)', base));
    for (const name of ['full view', 'EV row on', 'no play rows']) {
      console.log(line(`  ${name}, all actions`, summary(samples[name])));
      console.log(line(`  ${name}, card taps`, summary(cardSamples[name])));
    }
    console.log(line('  key presses, all keys', summary(samples.keys)));
    console.log(line('  key presses, card keys', summary(cardSamples.keys)));
    console.log(`best of ${runs} runs per action:`);
    console.log(line('  baseline (counter in one element)', bestBase, bestBase));
    for (const name of ['full view', 'EV row on', 'no play rows', 'keys']) {
      console.log(line(`  ${name}, all actions`, summary(bestOfRuns(samples[name], runs)), bestBase));
    }
    const frame = 1000 / 60;
    const keyP99 = summary(samples.keys).p99;
    console.log(`key presses: p99 ${keyP99.toFixed(3)} ms of script, ${keyP99 < frame ? 'within' : 'NOT within'} one 60 Hz frame (${frame.toFixed(1)} ms)`);
    const goals = (label, s) => console.log(`goal ${label}: median < 1 ms ${s.median < 1 ? 'met' : 'NOT met'} (${s.median.toFixed(3)}), ` +
      `p99 < 4 ms ${s.p99 < 4 ? 'met' : 'NOT met'} (${s.p99.toFixed(3)})`);
    goals('as measured', summary(samples['full view']));
    goals(`best of ${runs}`, summary(bestOfRuns(samples['full view'], runs)));
    const ratioGoals = (label, s, b) => console.log(`goal ${label}: median <= 2.5 x the baseline ` +
      `${s.median / b.median <= 2.5 ? 'met' : 'NOT met'} (${(s.median / b.median).toFixed(2)}), p99 <= 4 x ` +
      `${s.p99 / b.p99 <= 4 ? 'met' : 'NOT met'} (${(s.p99 / b.p99).toFixed(2)})`);
    for (const name of ['full view', 'EV row on']) {
      ratioGoals(`${name}, as measured`, summary(samples[name]), base);
      ratioGoals(`${name}, best of ${runs}`, summary(bestOfRuns(samples[name], runs)), bestBase);
    }
    console.log(`traced ${forced.clicks} clicks: ${forced.layouts} layouts and ${forced.styles} style recalculations inside a click; ` +
      `control reading offsetWidth in a click handler: ${control.layouts} layouts in ${control.clicks} clicks`);
    console.log(forced.layouts === 0 ? 'no forced synchronous layout in the render cycle' : 'FORCED SYNCHRONOUS LAYOUT in the render cycle');
    console.log(`start-up traced to the page's ready sign: ${startNotice.layouts} layouts and ${startNotice.styles} style ` +
      `recalculations forced by script with the notice first, ${startScreen.layouts} and ${startScreen.styles} with the start ` +
      `screen; control reading offsetWidth once at start-up: ${startControl.layouts} layouts`);
    console.log(startNotice.layouts + startScreen.layouts === 0 ? 'no forced layout during start-up' : 'FORCED LAYOUT during start-up');
  } finally {
    await browser.close();
    await site.close();
  }
}

// The shoe, the in-page timing and the figures are shared with bench/ev-row.js.
module.exports = { dealShoe, keyPresses, startupForcedLayouts, installActionTargets, timeActionsInPage, serveIsolated, summary, percentile, bestOfRuns, option };

if (require.main === module) {
  main().catch((error) => {
    console.error(error);
    process.exitCode = 1;
  });
}
