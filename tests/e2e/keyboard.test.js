'use strict';
// A round typed into the real executable with real key events (XTEST through
// xdotool): the keys reach the page and count like taps.
const { test } = require('node:test');
const assert = require('node:assert/strict');

const { useMainViewHost, x11 } = require('../support/window');

const session = useMainViewHost();

test('a round typed on the keyboard moves the count and the Suggested Play', async () => {
  x11(session.display, 'xdotool', ['windowfocus', '--sync', String(session.windowId)]);
  // Other players' 5 and 4, my 10 and 6, the dealer's 10: +1 under Hi-Lo.
  x11(session.display, 'xdotool', ['key', '--delay', '30', 'o', '5', '4', 'm', 't', '6', 'd', 'k']);
  const seen = await session.host.until(`document.getElementById('cardsSeen').textContent === '5' && [
    document.getElementById('runningCount').textContent,
    document.getElementById('myHandTotal').textContent,
    document.getElementById('dealerHandTotal').textContent,
    document.getElementById('advisorAction').textContent,
    document.getElementById('advisorNote').textContent,
  ]`);
  // Hard 16 against a ten at a true count of 1 / (411 / 52): the index play stands.
  assert.deepEqual(seen, ['1', '16', '10', 'Stand', 'Count deviation \u2014 \u2265 0']);

  x11(session.display, 'xdotool', ['key', 'BackSpace']);
  const undone = await session.host.until(`document.getElementById('cardsSeen').textContent === '4' &&
    document.getElementById('advisorAction').textContent`);
  assert.equal(undone, '\u2013');
});
