'use strict';
// Resplits in the packed main document: "Split to" and "Resplit aces" on the
// start screen and in Settings, kept and named in the header; up to four
// hands in the tracker with their tabs, keys and undo; the advice and the EV
// row on a pair dealt to a split hand.
const { describe, test } = require('node:test');
const assert = require('node:assert/strict');
const { useBrowser } = require('../support/browser');
const { tap } = require('../support/table');

const session = useBrowser();

function tabs(page) {
  return page.$$eval('#handTabs .hand-tab', (list) => list.map((tab) => [tab.textContent, tab.classList.contains('active')]));
}

async function setSplitRules(page, hands, resplitAces) {
  await page.click('#settingsToggle');
  await page.selectOption('#splitHandsInput', String(hands));
  if (resplitAces !== undefined) await page.setChecked('#resplitAcesInput', resplitAces);
  await page.click('#closeSettingsBtn');
}

describe('choosing how far a pair splits', () => {
  test('on the start screen and in Settings: kept, named in the header, resplit aces only beyond two hands', async () => {
    const page = await session.openPage({ start: false });
    await page.click('#disclaimerCheckbox');
    await page.click('#disclaimerAgreeBtn');
    assert.deepEqual(await page.$$eval('#startSplitHands option', (list) => list.map((o) => o.textContent)), ['2 hands', '3 hands', '4 hands']);
    assert.equal(await page.isDisabled('#startResplitAces'), true, 'no resplit of aces with two hands');
    await page.selectOption('#startSplitHands', '4');
    assert.equal(await page.isDisabled('#startResplitAces'), false);
    await page.check('#startResplitAces');
    await page.click('#startGameBtn');
    assert.equal(await page.textContent('#strategyStatus'), 'Hi-Lo · S17 · DAS · SP4 · RSA');
    const stored = await page.evaluate(() => JSON.parse(localStorage.getItem('quorvel_game_settings')));
    assert.deepEqual([stored.splitHands, stored.resplitAces], [4, true]);
    // The meter starts from the full shoe's edge under these rules (8 decks:
    // 0.35969 % to four hands, aces too; 0.37786 % to three; 0.48578 % to two).
    assert.equal(await page.textContent('#shoeAdvantageValue'), 'House Edge: 0.36%');

    await setSplitRules(page, 3);
    assert.equal(await page.textContent('#strategyStatus'), 'Hi-Lo · S17 · DAS · SP3 · RSA');
    assert.equal(await page.textContent('#shoeAdvantageValue'), 'House Edge: 0.38%');
    await setSplitRules(page, 2);
    assert.equal(await page.textContent('#strategyStatus'), 'Hi-Lo · S17 · DAS', 'two hands: the default, and no aces split again');
    assert.equal(await page.textContent('#shoeAdvantageValue'), 'House Edge: 0.49%');
    await page.click('#settingsToggle');
    assert.equal(await page.isDisabled('#resplitAcesInput'), true);
    assert.deepEqual(page.errors, []);
  });
});

describe('the tracker with four hands', () => {
  test('8s split and split again: the tabs, the arrows, S, the advice, and undo back to the pair', async () => {
    const page = await session.openPage();
    await setSplitRules(page, 4, false);
    await tap(page, 'mine', '8', '8');
    await tap(page, 'dealer', '6');
    await page.click('#splitBtn');
    await tap(page, 'mine', '8');
    // A pair on a split hand, with room: the split is offered and advised.
    assert.equal(await page.isVisible('#splitBtn'), true);
    assert.equal(await page.textContent('#advisorAction'), 'Split');
    await page.keyboard.press('s');
    assert.deepEqual(await tabs(page), [['Hand 1 (8)', true], ['Hand 2 (8)', false], ['Hand 3 (8)', false]]);
    await tap(page, 'mine', '3');
    await page.keyboard.press('ArrowRight');
    await tap(page, 'mine', '8');
    await page.keyboard.press('s');
    assert.deepEqual(await tabs(page), [['Hand 1 (11)', false], ['Hand 2 (8)', true], ['Hand 3 (8)', false], ['Hand 4 (8)', false]]);
    await tap(page, 'mine', '8');
    assert.equal(await page.isVisible('#splitBtn'), false, 'four hands: no more splitting');
    assert.equal(await page.textContent('#advisorAction'), 'Stand', 'a pair on the fourth hand is a hard 16');
    assert.equal(await page.textContent('#handIndicator'), ' — Hand 2');
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('ArrowRight');
    assert.equal(await page.textContent('#handIndicator'), ' — Hand 4');

    // Undo: the card, the latest split, the cards since the one before, it, the first split.
    for (let step = 0; step < 6; step += 1) await page.click('#undoBtn');
    assert.deepEqual(await tabs(page), [['Hand 1 (8)', true], ['Hand 2 (8)', false]]);
    await page.click('#undoBtn');
    assert.equal(await page.isVisible('#handTabs'), false, 'the pair again');
    assert.equal(await page.textContent('#cardsSeen'), '3');
    assert.deepEqual(page.errors, []);
  });

  test('aces split again only with "Resplit aces"', async () => {
    const page = await session.openPage();
    await setSplitRules(page, 4, false);
    await tap(page, 'mine', 'A', 'A');
    await tap(page, 'dealer', '6');
    await page.click('#splitBtn');
    await tap(page, 'mine', 'A');
    assert.equal(await page.isVisible('#splitBtn'), false);
    assert.deepEqual([await page.textContent('#advisorAction'), await page.textContent('#advisorNote')], ['Stand', 'Split aces take one card each']);
    await setSplitRules(page, 4, true);
    assert.equal(await page.isVisible('#splitBtn'), true);
    assert.equal(await page.textContent('#advisorAction'), 'Split');
    assert.deepEqual(page.errors, []);
  });

  test('the EV row values splitting a pair dealt to a split hand where the table allows it', async () => {
    const page = await session.openPage({ storage: { quorvel_show_ev: 'true' } });
    const settledSplit = async () => {
      await page.waitForFunction(() => !document.getElementById('evRow').classList.contains('ev-pending'), null, { timeout: 30000 })
        .catch((error) => { throw new Error(`the EV row did not settle within 30 s: ${error.message}`); });
      return page.textContent('#evSplit');
    };
    await tap(page, 'mine', '8', '8');
    await tap(page, 'dealer', '6');
    await page.click('#splitBtn');
    await tap(page, 'mine', '8');
    assert.equal(await settledSplit(), 'Split —', 'two hands: no second split');
    await setSplitRules(page, 4);
    assert.match(await settledSplit(), /^Split [+−]\d+\.\d %$/);
    assert.deepEqual(page.errors, []);
  });
});
