'use strict';
// Tap to painted frame in the real window: the host's test build on Xvfb, the
// key presses of a whole 8-deck shoe (the shoe of bench/render-per-tap.js,
// played from the keyboard) sent by the X server through XTEST, one every
// --interval ms, with compositing on (WebKit's default, and the program's
// where the machine has a GPU render node) and off (the program's choice where
// it has none, as under Xvfb, and the tests' setting). Each mode is set in the
// host's environment, so the program's own choice does not override it.
//
//   node bench/window-taps.js [--interval MS] [--keys N] [--compositing on|off|both]
//
// Per key press:
//   key      the moment the key reached the window (the host's automation
//            channel reports it, before GTK hands it to the web view)
//   handled  the page's keydown listeners have run (script time)
//   frame    a task queued from the page's next animation frame has run: the
//            frame that shows the tap has been laid out and painted by the page
//   drawn    the window drew its next frame after that animation frame (the
//            host reports every draw of the web view): the tap on the screen
// The page's clock is mapped onto the host's monotonic clock (the one node's
// hrtime reads too) by the evaluation round trip with the least delay.
//
// Baseline: the same window, its document replaced by a trivial page whose key
// handler writes a counter into one element, given the same keys in the same
// way. Figures: medians and 99th percentiles of key to frame and key to drawn,
// their ratios to the baseline, and the 99th percentile in 60 Hz frames; then
// key to frame by kind of key, since each kind changes a different part of the
// view (a card for the other players changes the count and the shoe's figures
// alone, a card into a hand the hand and its advice as well).
const { execFile } = require('node:child_process');
const { promisify } = require('node:util');

const { startDisplay, makeUserFolders, startHost, enterMainView, hostEnvironment, PAGE_READY, x11 } =
  require('../tests/support/window');
const { dealShoe, keyPresses, percentile, option } = require('./render-per-tap');

const run = promisify(execFile);
const FRAME_MS = 1000 / 60;
// Bounds a hang only: the page answers in milliseconds.
const SETTLE_DEADLINE_MS = 60000;

// X keysyms of the keys the shoe is played with.
const KEYSYMS = { Backspace: 'BackSpace', ArrowRight: 'Right', ArrowLeft: 'Left' };

// Evaluated in the page: times every key press from its keydown (capture on
// the window, before the page's own listeners) through the end of its
// dispatch (bubbling on the window, after them) to its next animation frame
// and a task queued from there.
const INSTRUMENT = `(() => {
  const records = [];
  window.__benchTaps = records;
  addEventListener('keydown', (event) => {
    records.push({ key: event.key, start: performance.now() });
  }, true);
  addEventListener('keydown', () => {
    const record = records[records.length - 1];
    record.handled = performance.now();
    requestAnimationFrame(() => {
      record.raf = performance.now();
      setTimeout(() => { record.frame = performance.now(); }, 0);
    });
  });
  return true;
})()`;

// Evaluated in the page: a trivial document in its place, whose one key
// handler writes a counter into one element. Opening the document drops every
// listener of the page and its window.
const TRIVIAL_PAGE = `(() => {
  document.open();
  document.write('<!DOCTYPE html><html><head><title>baseline</title></head><body><p id="counter">0</p></body></html>');
  document.close();
  let taps = 0;
  addEventListener('keydown', (event) => {
    taps += 1;
    document.getElementById('counter').textContent = String(taps);
    event.preventDefault();
  });
  return document.getElementById('counter') !== null;
})()`;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const nowMs = () => Number(process.hrtime.bigint()) / 1e6;

// Host monotonic ms = page ms + offset, from the evaluation round trip with the
// least delay; half that delay bounds the error.
async function clockOffset(host, samples = 25) {
  let best = { rtt: Infinity, offset: 0 };
  for (let i = 0; i < samples; i += 1) {
    const before = nowMs();
    const page = await host.evaluate('performance.now()');
    const after = nowMs();
    if (after - before < best.rtt) best = { rtt: after - before, offset: (before + after) / 2 - page };
  }
  return best;
}

// Sends the keys one every `interval` ms on a fixed schedule, through XTEST.
async function sendKeys(display, keys, interval) {
  const env = { ...process.env, DISPLAY: display.name };
  const start = nowMs();
  for (let i = 0; i < keys.length; i += 1) {
    const wait = start + i * interval - nowMs();
    if (wait > 0) await sleep(wait);
    await run('xdotool', ['key', KEYSYMS[keys[i]] || keys[i]], { env, timeout: SETTLE_DEADLINE_MS });
  }
}

// Plays `keys` into the window's current page and pairs each key's report from
// the host with the page's record of it and the window's next draw.
async function measureTaps(host, display, keys, interval) {
  await host.evaluate(INSTRUMENT);
  const clock = await clockOffset(host);
  host.takeUnclaimed('key ');
  host.takeUnclaimed('drawn ');
  host.child.stdin.write('frames on\n');
  await host.report('frames on');
  await sendKeys(display, keys, interval);
  await host.until(`window.__benchTaps.length === ${keys.length} && window.__benchTaps.every((r) => r.frame !== undefined)`,
    `frames of all ${keys.length} key presses`, { ms: SETTLE_DEADLINE_MS });
  // One more frame's worth, so the last tap's draw is in.
  await sleep(4 * FRAME_MS);
  host.child.stdin.write('frames off\n');
  await host.report('frames off');
  const page = await host.evaluate('window.__benchTaps');
  const keyReports = host.takeUnclaimed('key ').map((line) => {
    const [, name, mono, xTime] = line.split(' ');
    return { name, at: Number(mono) / 1e6, xTime: Number(xTime) };
  });
  const draws = host.takeUnclaimed('drawn ').map((line) => Number(line.split(' ')[1]) / 1e6);
  if (keyReports.length !== keys.length || page.length !== keys.length) {
    throw new Error(`sent ${keys.length} keys; the window reported ${keyReports.length}, the page ${page.length}`);
  }
  const toHost = (pageMs) => pageMs + clock.offset;
  let nextDraw = 0;
  const taps = page.map((record, i) => {
    const at = keyReports[i].at;
    const raf = toHost(record.raf);
    while (nextDraw < draws.length && draws[nextDraw] < raf) nextDraw += 1;
    return {
      key: record.key,
      input: toHost(record.start) - at,
      script: record.handled - record.start,
      frame: toHost(record.frame) - at,
      drawn: nextDraw < draws.length ? draws[nextDraw] - at : NaN,
    };
  });
  return { taps, clockError: clock.rtt / 2, draws: draws.length };
}

function stats(values) {
  const sorted = values.filter((v) => !Number.isNaN(v)).sort((a, b) => a - b);
  return { median: percentile(sorted, 50), p99: percentile(sorted, 99), max: sorted[sorted.length - 1], n: sorted.length };
}

const framesLate = (ms) => Math.max(0, Math.ceil(ms / FRAME_MS - 1e-9));

async function runMode(compositing, keys, interval) {
  const display = await startDisplay();
  const folders = makeUserFolders();
  const env = hostEnvironment(display, folders);
  env.WEBKIT_DISABLE_COMPOSITING_MODE = compositing ? '0' : '1';
  const host = startHost(display, folders, undefined, env);
  try {
    await host.painted;
    await host.until(PAGE_READY, 'finished start-up');
    await enterMainView(host);
    x11(display, 'xdotool', ['windowfocus', '--sync', String(await host.windowId)]);
    const app = await measureTaps(host, display, keys, interval);
    const cardsSeen = await host.evaluate(`document.getElementById('cardsSeen').textContent`);
    if (!(await host.evaluate(TRIVIAL_PAGE))) throw new Error('the trivial page did not open');
    const baseline = await measureTaps(host, display, keys, interval);
    return { app, baseline, cardsSeen };
  } finally {
    await host.kill();
    folders.remove();
    await display.stop();
  }
}

// The kind of each key press: a card key is named by the section it goes into.
function kindsOf(presses) {
  const sections = { o: 'other players', m: 'my hand', d: 'dealer' };
  let section = 'my hand';
  return presses.map(([, key, kind]) => {
    if (kind === 'section') section = sections[key];
    if (kind === 'newRound') section = 'my hand';
    return kind === 'card' ? `card, ${section}` : kind;
  });
}

function report(label, result, keys, kinds) {
  const fmt = (v) => v.toFixed(1).padStart(8);
  console.log(`compositing ${label}: ${keys.length} key presses, page clock to host clock within ` +
    `${Math.max(result.app.clockError, result.baseline.clockError).toFixed(2)} ms; cards seen at the end ${result.cardsSeen}`);
  console.log(`${''.padEnd(30)}${'median'.padStart(8)}${'p99'.padStart(8)}${'max'.padStart(8)}  p99 frames  med/base  p99/base`);
  for (const [what, field] of [['key to frame', 'frame'], ['key to drawn', 'drawn'], ['  key to page listener', 'input'], ['  script in listeners', 'script']]) {
    const a = stats(result.app.taps.map((t) => t[field]));
    const b = stats(result.baseline.taps.map((t) => t[field]));
    const frames = field === 'frame' || field === 'drawn' ? `${String(framesLate(a.p99)).padStart(6)} vs ${framesLate(b.p99)}` : ''.padStart(11);
    console.log(`${(what + ', app').padEnd(30)}${fmt(a.median)}${fmt(a.p99)}${fmt(a.max)}  ${frames.padEnd(10)}` +
      `${(a.median / b.median).toFixed(2).padStart(8)}x${(a.p99 / b.p99).toFixed(2).padStart(8)}x`);
    console.log(`${(what + ', trivial page').padEnd(30)}${fmt(b.median)}${fmt(b.p99)}${fmt(b.max)}`);
  }
  const slow = result.app.taps.map((t, i) => ({ i, ...t })).sort((x, y) => y.frame - x.frame).slice(0, 6);
  console.log(`slowest taps (index key: key to frame ms): ${slow.map((t) => `${t.i} ${t.key}: ${t.frame.toFixed(0)}`).join(', ')}`);
  console.log(`first taps, key to frame ms: ${result.app.taps.slice(0, 6).map((t) => t.frame.toFixed(0)).join(', ')}`);
  const byKind = new Map();
  result.app.taps.forEach((tap, i) => {
    if (!byKind.has(kinds[i])) byKind.set(kinds[i], []);
    byKind.get(kinds[i]).push(tap.frame);
  });
  console.log(`key to frame by kind of key, app (trivial page, all keys: median ${stats(result.baseline.taps.map((t) => t.frame)).median.toFixed(1)}):`);
  for (const [kind, values] of byKind) {
    const sorted = [...values].sort((a, b) => a - b);
    console.log(`  ${kind.padEnd(26)}${String(values.length).padStart(5)} keys  median ${fmt(percentile(sorted, 50))}` +
      `  p90 ${fmt(percentile(sorted, 90))}  max ${fmt(sorted[sorted.length - 1])}`);
  }
}

async function main() {
  const interval = Number(option('--interval', '120'));
  const modes = option('--compositing', 'both');
  let presses = keyPresses(dealShoe().actions);
  const limit = Number(option('--keys', '0'));
  if (limit > 0) presses = presses.slice(0, limit);
  const keys = presses.map((press) => press[1]);
  const kinds = kindsOf(presses);
  console.log(`tap to painted frame in the real window: one key every ${interval} ms, times in ms`);
  for (const compositing of modes === 'both' ? [true, false] : [modes === 'on']) {
    report(compositing ? 'on' : 'off', await runMode(compositing, keys, interval), keys, kinds);
  }
}

module.exports = { measureTaps, stats, INSTRUMENT, TRIVIAL_PAGE };

if (require.main === module) {
  main().catch((error) => {
    console.error(error);
    process.exitCode = 1;
  });
}
