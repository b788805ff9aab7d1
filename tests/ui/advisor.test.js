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

describe('only a play the table allows', () => {
  test('without double after split, a split hand is never advised to double', async () => {
    const page = await session.openPage();
    await chooseRules(page, { das: 'no' });
    await tap(page, 'mine', '8', '8');
    await tap(page, 'dealer', '6');
    assert.equal((await advisorBox(page)).action, 'Split');
    await page.click('#splitBtn');
    await tap(page, 'mine', '3');
    assert.deepEqual(await advisorBox(page), {
      action: 'Hit', actionClass: 'advisor-result-action action-hit',
      note: "Double after split isn't allowed — Hit instead", rulesetLabel: '(S17 · No DAS)', handIndicator: ' — Hand 1',
    });

    // Soft 19 against 6, which H17 doubles, stands instead.
    await chooseRules(page, { ruleset: 'h17' });
    await page.click('#handTabs .hand-tab:nth-child(2)');
    await tap(page, 'mine', 'A');
    assert.deepEqual(await advisorBox(page), {
      action: 'Stand', actionClass: 'advisor-result-action action-stand',
      note: "Double after split isn't allowed — Stand instead", rulesetLabel: '(H17 · No DAS)', handIndicator: ' — Hand 2',
    });

    // With double after split both hands double.
    await chooseRules(page, { das: 'yes' });
    assert.deepEqual([(await advisorBox(page)).action, (await advisorBox(page)).note], ['Double', 'Basic strategy']);
    await page.click('#handTabs .hand-tab:nth-child(1)');
    assert.deepEqual([(await advisorBox(page)).action, (await advisorBox(page)).note], ['Double', 'Basic strategy']);
    assert.deepEqual(page.errors, []);
  });

  test('a new pair on a split hand is played by its total, with that total\'s count play', async () => {
    const page = await session.openPage();
    // Running count 0 with the round's cards: 16 against 10 stands by 16v10.
    await tap(page, 'mine', '8', '8');
    await tap(page, 'dealer', '10');
    await tap(page, 'other', '5');
    assert.deepEqual([(await advisorBox(page)).action, (await advisorBox(page)).note], ['Split', 'Basic strategy']);
    await page.click('#splitBtn');
    await tap(page, 'mine', '8');
    assert.equal(await page.isVisible('#splitBtn'), false, 'no second split');
    assert.deepEqual(await advisorBox(page), {
      action: 'Stand', actionClass: 'advisor-result-action action-stand',
      note: 'Count deviation — ≥ 0', rulesetLabel: '(S17)', handIndicator: ' — Hand 1',
    });
    assert.deepEqual(await flashingCalls(page), ['devcall-16v10']);
    await tap(page, 'other', 'A');
    assert.deepEqual([(await advisorBox(page)).action, (await advisorBox(page)).note], ['Hit', 'Basic strategy (< 0)']);
    assert.deepEqual(page.errors, []);
  });

  test('a pair of tens on a split hand stands at any count: the tens\' split plays are for the first pair only', async () => {
    const page = await session.openPage();
    await setSettings(page, { numDecks: 1 });
    await tap(page, 'other', '2', '2', '3', '3', '4', '4', '5', '5', '2', '3');
    await tap(page, 'mine', '10', '10');
    await tap(page, 'dealer', '6');
    // +9 over 39 cards left: 12.0.
    assert.equal(await page.textContent('#trueCount'), '12.0');
    assert.deepEqual([(await advisorBox(page)).action, (await advisorBox(page)).note], ['Split', 'Count deviation — ≥ 4']);
    assert.deepEqual(await flashingCalls(page), ['devcall-1010v6']);

    await page.click('#splitBtn');
    await tap(page, 'mine', '10');
    assert.deepEqual([(await advisorBox(page)).action, (await advisorBox(page)).note], ['Stand', 'Basic strategy']);
    assert.deepEqual(await flashingCalls(page), []);
    assert.equal(await page.textContent('#devcall-1010v6'), 'Split', 'the row still shows the count\'s call');
    assert.deepEqual(page.errors, []);
  });
});

// Through the settings panel, as the user does it.
async function chooseRules(page, { ruleset, das }) {
  await page.click('#settingsToggle');
  if (ruleset) await page.selectOption('#rulesetInput', ruleset);
  if (das) await page.selectOption('#dasInput', das);
  await page.click('#closeSettingsBtn');
}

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

