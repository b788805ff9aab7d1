'use strict';
// The look in the real window: captures of the main view at the opening size
// and at the minimum size, checked against the layout each must show, and the
// header's symbols drawn by a real font. Captures go to the build folder
// (captures/), never into the repository.
const { test, before, describe } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { execFileSync } = require('node:child_process');

const { useMainViewHost, x11, captureWindow } = require('../support/window');
const { repoRoot } = require('../support/documents');

const buildDir = process.env.QUORVEL_BUILD_DIR || path.join(repoRoot, 'build');
const captureDir = path.join(buildDir, 'captures');

const PANEL = 0x1e293b;

const session = useMainViewHost();
before(() => {
  fs.mkdirSync(captureDir, { recursive: true });
});

// Page rectangles of the four panels and the header, in window pixels.
const PANEL_RECTS = `(() => {
  const rect = (selector) => {
    const r = document.querySelector(selector).getBoundingClientRect();
    return { left: Math.round(r.left), top: Math.round(r.top), width: Math.round(r.width), height: Math.round(r.height) };
  };
  return {
    viewport: [innerWidth, innerHeight],
    scrolls: document.scrollingElement.scrollHeight > innerHeight && getComputedStyle(document.body).overflowY !== 'hidden',
    header: rect('.header-row'), stats: rect('.panel-stats'), advisor: rect('.advisor-panel'),
    cards: rect('.panel-cards'), plays: rect('.dev-panel'),
  };
})()`;

async function resizeTo(width, height) {
  x11(session.display, 'xdotool', ['windowsize', String(session.windowId), String(width), String(height)]);
  // The page sees the new size once the window has been laid out again.
  await session.host.until(`innerWidth === ${width} && innerHeight === ${height}`);
  await twoFrames();
}

// Two frames later the new state has been painted, ready for a capture.
async function twoFrames() {
  await session.host.evaluate(`window.quorvelFramesSeen = false,
    requestAnimationFrame(() => requestAnimationFrame(() => { window.quorvelFramesSeen = true; })), true`);
  await session.host.until('window.quorvelFramesSeen');
}

function capture(name) {
  const shot = captureWindow(session.display, session.windowId);
  execFileSync('xwd', ['-silent', '-id', String(session.windowId), '-out', path.join(captureDir, `${name}.xwd`)], {
    env: { ...process.env, DISPLAY: session.display.name },
  });
  return shot;
}

// A point just inside a panel's border, in its padding: the panel's own colour.
function panelPixel(shot, rect) {
  return shot.pixels[(rect.top + Math.floor(rect.height / 2)) * shot.width + rect.left + 3];
}

describe('captures of the main view', () => {
  test('at 1180 by 820: the two-column board, panels in their places', async () => {
    await resizeTo(1180, 820);
    const layout = await session.host.evaluate(PANEL_RECTS);
    const shot = capture('main-1180x820');
    assert.deepEqual([shot.width, shot.height], [1180, 820]);
    assert.equal(layout.scrolls, false, 'the page does not scroll');
    // Row 2: stats (left, two parts) beside the Suggested Play (right, one part).
    assert.equal(layout.stats.top, layout.advisor.top);
    assert.equal(layout.stats.height, layout.advisor.height, 'both fill their row');
    assert.ok(layout.stats.left < layout.advisor.left);
    assert.ok(Math.abs(layout.stats.width / layout.advisor.width - 2) < 0.15, `${layout.stats.width} : ${layout.advisor.width}`);
    // Row 3: cards (left) beside the plays panel (right), down to the bottom.
    assert.equal(layout.cards.top, layout.plays.top);
    assert.equal(layout.cards.height, layout.plays.height, 'both fill their row');
    assert.ok(layout.cards.top > layout.stats.top + layout.stats.height - 1);
    assert.ok(layout.cards.left < layout.plays.left);
    assert.ok(layout.cards.top + layout.cards.height <= 820 && layout.cards.top + layout.cards.height > 800);
    // The header spans both columns, at most 1100 px wide, centred.
    assert.ok(layout.header.width <= 1100 && layout.header.width > 1000);
    for (const name of ['stats', 'advisor', 'cards', 'plays']) {
      assert.equal(panelPixel(shot, layout[name]).toString(16), PANEL.toString(16), `${name} panel painted at its place`);
    }
  });

  test('at the minimum 480 by 640: one column in the order of the view, the page scrolling', async () => {
    await resizeTo(480, 640);
    const layout = await session.host.evaluate(PANEL_RECTS);
    const shot = capture('main-480x640');
    assert.deepEqual([shot.width, shot.height], [480, 640]);
    assert.equal(layout.scrolls, true, 'the page scrolls');
    const order = ['header', 'advisor', 'stats', 'cards', 'plays'];
    for (let i = 1; i < order.length; i++) {
      assert.ok(layout[order[i]].top > layout[order[i - 1]].top, `${order[i]} below ${order[i - 1]}`);
      assert.equal(layout[order[i]].left, layout.advisor.left, `${order[i]} in the one column`);
    }
    assert.ok(layout.stats.width <= 480 && layout.stats.width >= 440);
    for (const name of ['advisor', 'stats']) {
      assert.equal(panelPixel(shot, layout[name]).toString(16), PANEL.toString(16), `${name} panel painted at its place`);
    }
  });
});

describe('symbols', () => {
  // Each text is drawn large in white on black at the window's top left and
  // captured; a code point no font carries draws the same empty box whatever
  // it is, so a symbol that looks different from it was found in a font.
  test('the Help and Settings symbols are drawn by a font', async () => {
    await resizeTo(1180, 820);
    const glyph = async (text) => {
      await session.host.evaluate(`(() => {
        const probe = document.getElementById('symbolProbe') ||
          document.body.appendChild(Object.assign(document.createElement('span'), { id: 'symbolProbe' }));
        probe.textContent = ${JSON.stringify(text)};
        Object.assign(probe.style, { position: 'fixed', left: '0px', top: '0px', width: '80px', height: '80px',
          fontSize: '56px', lineHeight: '80px', textAlign: 'center', background: '#000', color: '#fff', zIndex: '1000' });
        return true;
      })()`);
      await twoFrames();
      const shot = captureWindow(session.display, session.windowId);
      const pixels = [];
      for (let y = 0; y < 80; y++) pixels.push(...shot.pixels.slice(y * shot.width, y * shot.width + 80));
      return pixels;
    };
    const missing = await glyph('\u0378');
    const help = await glyph('❔');
    const settings = await glyph('⚙');
    const inked = (pixels) => pixels.filter((p) => p !== 0).length;
    assert.ok(inked(help) > 50 && inked(settings) > 50, 'both symbols leave ink');
    assert.notDeepEqual(help, missing, '❔ is drawn as a missing glyph');
    assert.notDeepEqual(settings, missing, '⚙ is drawn as a missing glyph');
    await session.host.evaluate(`document.getElementById('symbolProbe').remove(), true`);
  });
});
