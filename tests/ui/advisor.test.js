'use strict';
const { describe, test } = require('node:test');
const assert = require('node:assert/strict');
const { useBrowser } = require('../support/browser');
const { tap, colorOf, setSettings } = require('../support/table');

const session = useBrowser();

describe('Suggested Play box', () => {
  test('starts with the dash, no note and the default ruleset label', async () => {
    const page = await session.openPage();
    assert.deepEqual(await advisorBox(page), {
      action: '–', actionClass: 'advisor-result-action', note: '', rulesetLabel: '(S17)', handIndicator: '',
    });
    assert.deepEqual(await flashingCalls(page), []);
    assert.deepEqual(page.errors, []);
  });

  test('follows the count across the 16 vs 10 threshold, flashing the play while it is active', async () => {
    const page = await session.openPage();
    await tap(page, 'mine', '10');
    assert.equal((await advisorBox(page)).action, '–', 'one card: no advice yet');
    await tap(page, 'mine', '6');
    assert.equal((await advisorBox(page)).action, '–', 'no dealer card: no advice yet');

    // Running count -1 after 10, 6, 10: below the threshold of 0.
    await tap(page, 'dealer', '10');
    assert.deepEqual(await advisorBox(page), {
      action: 'Hit', actionClass: 'advisor-result-action action-hit', note: 'Basic strategy (< 0)',
      rulesetLabel: '(S17)', handIndicator: '',
    });
    assert.deepEqual(await flashingCalls(page), []);

    await tap(page, 'other', '5');
    assert.deepEqual(await advisorBox(page), {
      action: 'Stand', actionClass: 'advisor-result-action action-stand', note: 'Count deviation — ≥ 0',
      rulesetLabel: '(S17)', handIndicator: '',
    });
    assert.deepEqual(await flashingCalls(page), ['devcall-16v10']);
    assert.equal(await colorOf(page, '#advisorAction'), 'rgb(248, 113, 113)');

    await tap(page, 'other', 'A');
    assert.equal((await advisorBox(page)).action, 'Hit');
    assert.deepEqual(await flashingCalls(page), [], 'the flash stops once the play no longer applies');

    // A later dealer card never changes the up-card.
    await tap(page, 'other', '5');
    await tap(page, 'dealer', '7');
    assert.equal((await advisorBox(page)).action, 'Stand', '16 against 10, not against 7');
    assert.deepEqual(page.errors, []);
  });

  test('a fallback that differs from basic strategy flashes below its threshold', async () => {
    const page = await session.openPage();
    // 7, 5 against 4 at a negative count: basic strategy stands, the index play hits.
    await tap(page, 'mine', '7', '5');
    await tap(page, 'dealer', '4');
    await tap(page, 'other', '10', '10', '10');
    assert.deepEqual(await advisorBox(page), {
      action: 'Hit', actionClass: 'advisor-result-action action-hit', note: 'Basic strategy (< 0)',
      rulesetLabel: '(S17)', handIndicator: '',
    });
    assert.deepEqual(await flashingCalls(page), ['devcall-12v4']);
  });

  test('after a split, advises the active hand and names it in the header', async () => {
    const page = await session.openPage();
    await tap(page, 'mine', '8', '8');
    await tap(page, 'dealer', '10');
    assert.equal((await advisorBox(page)).action, 'Split');
    await page.click('#splitBtn');
    assert.deepEqual(await advisorBox(page), {
      action: '–', actionClass: 'advisor-result-action', note: '', rulesetLabel: '(S17)', handIndicator: ' — Hand 1',
    });
    await tap(page, 'mine', '3');
    const hand1 = await advisorBox(page);
    assert.deepEqual([hand1.action, hand1.actionClass, hand1.handIndicator],
      ['Double', 'advisor-result-action action-double', ' — Hand 1']);
    assert.equal(await colorOf(page, '#handIndicator'), 'rgb(250, 204, 21)');

    await page.click('#handTabs .hand-tab:nth-child(2)');
    assert.deepEqual(await advisorBox(page), {
      action: '–', actionClass: 'advisor-result-action', note: '', rulesetLabel: '(S17)', handIndicator: ' — Hand 2',
    });
    await tap(page, 'mine', '6');
    assert.equal((await advisorBox(page)).action, 'Hit', 'Hand 2 is 8, 6 against 10');
  });

  test('the header carries the ruleset label and the DAS tag', async () => {
    const page = await session.openPage();
    // [ruleset, dasAllowed, label]; a ruleset key outside the four, which the
    // page cannot hold, is the node tests' case.
    const cases = [
      ['h17', true, '(H17)'],
      ['s17', false, '(S17 · No DAS)'],
      ['enhc_h17', false, '(ENHC · H17 · No DAS)'],
      ['enhc_s17', true, '(ENHC · S17)'],
    ];
    for (const [ruleset, dasAllowed, label] of cases) {
      await setSettings(page, { ruleset, dasAllowed });
      assert.equal((await advisorBox(page)).rulesetLabel, label, `${ruleset} das=${dasAllowed}`);
    }
  });

  test('against an ace the note carries the insurance advice, the label keeps the play', async () => {
    const page = await session.openPage();
    await tap(page, 'mine', '10', '9');
    await tap(page, 'dealer', 'A');
    assert.deepEqual(await advisorBox(page), {
      action: 'Stand', actionClass: 'advisor-result-action action-stand',
      note: "Basic strategy. Also: don't take insurance.", rulesetLabel: '(S17)', handIndicator: '',
    });
  });

  test('a double on three cards turns into the play that is possible', async () => {
    const page = await session.openPage();
    await tap(page, 'mine', 'A', '3', '4');
    await tap(page, 'dealer', '4');
    assert.deepEqual(await advisorBox(page), {
      action: 'Stand', actionClass: 'advisor-result-action action-stand',
      note: "Double isn't available with 3+ cards — Stand instead", rulesetLabel: '(S17)', handIndicator: '',
    });
  });
});

function advisorBox(page) {
  return page.evaluate(() => ({
    action: document.getElementById('advisorAction').textContent,
    actionClass: document.getElementById('advisorAction').className,
    note: document.getElementById('advisorNote').textContent,
    rulesetLabel: document.getElementById('advisorRulesetLabel').textContent,
    handIndicator: document.getElementById('handIndicator').textContent,
  }));
}

function flashingCalls(page) {
  return page.evaluate(() => Array.from(document.querySelectorAll('#deviationList .ss-flash'), (el) => el.id));
}

