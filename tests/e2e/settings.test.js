'use strict';
// Settings in the real executable: what the user chooses through the controls
// in one run is there in the next, also when the window is closed at once.
const { test, before, after, describe } = require('node:test');
const assert = require('node:assert/strict');

const { startDisplay, makeUserFolders, useTestHosts } = require('../support/window');

let display;
before(async () => {
  display = await startDisplay();
});
after(async () => {
  if (display) await display.stop();
});

// Changes a control the way the user does: a new value, then the event its
// handler listens to.
function choose(id, value, type = 'change') {
  return `(() => { const c = document.getElementById(${JSON.stringify(id)}); c.value = ${JSON.stringify(value)};
    c.dispatchEvent(new Event(${JSON.stringify(type)}, { bubbles: true })); return c.value; })()`;
}

function click(id) {
  return `(() => { document.getElementById(${JSON.stringify(id)}).click(); return true; })()`;
}

const VISIBLE_OVERLAYS = `['disclaimerGate', 'startOverlay', 'settingsOverlay', 'helpOverlay']
  .filter((id) => !document.getElementById(id).hidden)`;

const startedHost = useTestHosts(() => display);

describe('settings across runs', () => {
  test('choices made through the controls are shown in the next run', async () => {
    const folders = makeUserFolders();
    try {
      const first = await startedHost(folders);
      assert.deepEqual(await first.evaluate(VISIBLE_OVERLAYS), ['disclaimerGate']);
      await first.evaluate(click('disclaimerCheckbox'));
      await first.evaluate(click('disclaimerAgreeBtn'));
      await first.evaluate(choose('startNumDecks', '6'));
      await first.evaluate(choose('startSystem', 'zen'));
      await first.evaluate(choose('startBaseUnit', '15', 'input'));
      await first.evaluate(choose('startPenetration', '70', 'input'));
      await first.evaluate(click('startGameBtn'));
      await first.evaluate(click('settingsToggle'));
      await first.evaluate(choose('currencyInput', '$'));
      await first.evaluate(choose('rulesetInput', 'enhc_s17'));
      await first.evaluate(choose('dasInput', 'no'));
      await first.evaluate(click('closeSettingsBtn'));
      assert.deepEqual(await first.close(), { code: 0, signal: null });

      const second = await startedHost(folders);
      // The notice was accepted once: the start screen comes straight up.
      assert.deepEqual(await second.evaluate(VISIBLE_OVERLAYS), ['startOverlay']);
      assert.deepEqual(
        await second.evaluate(`['startNumDecks', 'startSystem', 'startBaseUnit', 'startPenetration', 'startBaseUnitCurrency']
          .map((id) => { const el = document.getElementById(id); return el.value ?? el.textContent; })`),
        ['6', 'zen', '15', '70', '$']);
      await second.evaluate(click('startGameBtn'));
      assert.equal(await second.evaluate(`document.getElementById('strategyStatus').textContent`),
        'Zen Count · ENHC · S17 · No DAS · Index ×1.79');
      assert.equal(await second.evaluate(`document.getElementById('suggestedBet').textContent`), '$15 (1x)');
      assert.deepEqual(await second.close(), { code: 0, signal: null });
    } finally {
      folders.remove();
    }
  });

  test('a change followed at once by closing the window is kept', async () => {
    const folders = makeUserFolders();
    try {
      const first = await startedHost(folders);
      await first.evaluate(click('disclaimerCheckbox'));
      await first.evaluate(click('disclaimerAgreeBtn'));
      await first.evaluate(click('startGameBtn'));
      // The change and the close request leave together; the window's own
      // close follows within milliseconds of the stored write.
      const changedAt = Date.now();
      const change = first.evaluate(choose('numDecks', '2'));
      const closed = change.then(() => first.close());
      assert.equal(await change, '2');
      assert.deepEqual(await closed, { code: 0, signal: null });
      const closedAfter = Date.now() - changedAt;

      // The next run starts at once, with no pause for anything to settle.
      const second = await startedHost(folders);
      assert.equal(JSON.parse(await second.evaluate(`localStorage.getItem('quorvel_game_settings')`)).numDecks, 2,
        `closed ${closedAfter} ms after the change`);
      assert.equal(await second.evaluate(`document.getElementById('startNumDecks').value`), '2');
      assert.deepEqual(await second.close(), { code: 0, signal: null });
    } finally {
      folders.remove();
    }
  });
});
