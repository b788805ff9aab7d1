'use strict';
// The EV row in the real window: its worker starts from a blob: address under
// the app's own scheme and content policy, loads the engine document from the
// packed table, and the row shows the engine's values; the switch is kept for
// the next run.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');

const { startDisplay, makeUserFolders, useTestHosts } = require('../support/window');
const { loadEngine } = require('../support/documents');
const { importApp } = require('../support/modules');

let display;
before(async () => {
  display = await startDisplay();
});
after(async () => {
  if (display) await display.stop();
});

const startedHost = useTestHosts(() => display);

const click = (selector) => `(() => { document.querySelector(${JSON.stringify(selector)}).click(); return true; })()`;
const tapCard = (grid, card) => click(`#${grid}CardButtons .card-btn[data-card="${card}"]`);
const ROW = `(() => {
  const row = document.getElementById('evRow');
  return { hidden: row.hidden, pending: row.classList.contains('ev-pending'),
    entries: ['evStand', 'evHit', 'evDouble', 'evSplit'].map((id) => document.getElementById(id).textContent),
    best: ['evStand', 'evHit', 'evDouble', 'evSplit'].filter((id) => document.getElementById(id).classList.contains('ev-best')) };
})()`;

// The engine's values for a pair of 8s against a 6 on a fresh 8-deck S17
// shoe with DAS, in the row's text form.
async function expectedEntries() {
  const engine = loadEngine('advantage-engine').QuorvelAdvantage;
  const shoe = engine.remainingShoe(8, { 8: 2, 6: 1 });
  const rules = engine.getGameRules({ ruleset: 's17', numDecks: 8, dasAllowed: true });
  const dealer = engine.dealerOutcomesFromUpcard('6', shoe, rules);
  const hand = ['8', '8'];
  let one = 0;
  for (const rank of Object.keys(shoe.ranks)) {
    const count = shoe.ranks[rank];
    const after = { ranks: { ...shoe.ranks, [rank]: count - 1 }, totalCards: shoe.totalCards - 1 };
    const cards = ['8', rank];
    one += (count / shoe.totalCards) * Math.max(engine.bestSplitHandEV(cards, after, dealer, rules),
      engine.doubleEV(cards, after, dealer, rules));
  }
  const percent = (await importApp('ev-figures.js')).formatEvPercent;
  return [
    `Stand ${percent(engine.standEV(hand, dealer, rules))}`,
    `Hit ${percent(engine.hitEV(hand, shoe, dealer, rules))}`,
    `Double ${percent(engine.doubleEV(hand, shoe, dealer, rules))}`,
    `Split ${percent(2 * one)}`,
  ];
}

test('the row\'s worker runs under the app\'s scheme and policy, and the switch is kept for the next run', async () => {
  const folders = makeUserFolders();
  try {
    const first = await startedHost(folders);
    await first.evaluate(`(() => { window.policyViolations = [];
      document.addEventListener('securitypolicyviolation', (e) => window.policyViolations.push(e.effectiveDirective + ' ' + e.blockedURI));
      return true; })()`);
    await first.evaluate(click('#disclaimerCheckbox'));
    await first.evaluate(click('#disclaimerAgreeBtn'));
    await first.evaluate(click('#startGameBtn'));
    await first.evaluate(click('#settingsToggle'));
    await first.evaluate(click('#evToggle'));
    await first.evaluate(click('#closeSettingsBtn'));
    for (const [grid, card] of [['my', '8'], ['dealer', '6'], ['my', '8']]) await first.evaluate(tapCard(grid, card));

    await first.until(`!document.getElementById('evRow').classList.contains('ev-pending')`, 'values in the EV row', { ms: 60000 });
    const row = await first.evaluate(ROW);
    assert.deepEqual(row, { hidden: false, pending: false, entries: await expectedEntries(), best: ['evSplit'] });
    assert.deepEqual(await first.evaluate('window.policyViolations'), []);
    assert.equal(await first.evaluate(`localStorage.getItem('quorvel_show_ev')`), 'true');
    assert.deepEqual(await first.close(), { code: 0, signal: null });

    const second = await startedHost(folders);
    await second.evaluate(click('#startGameBtn'));
    assert.equal(await second.evaluate(`document.getElementById('evToggle').checked`), true);
    assert.equal((await second.evaluate(ROW)).hidden, false);
    assert.deepEqual(await second.close(), { code: 0, signal: null });
  } finally {
    folders.remove();
  }
});
