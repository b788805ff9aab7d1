'use strict';
// Card entry from the keyboard, in Chromium with real key presses: the same
// results as taps, the action keys, the places where keys do nothing, and the
// focus rule that keeps a tapped button from being pressed again by Enter.
const { describe, test } = require('node:test');
const assert = require('node:assert/strict');
const { useBrowser } = require('../support/browser');
const { tap, pinQuestions } = require('../support/table');

const session = useBrowser();

// What the main view shows: every figure, both hands, the last cards, the
// advice and the calls of the plays panel, and the settings as stored.
function snapshot(page) {
  return page.evaluate(() => {
    const text = (id) => document.getElementById(id).textContent;
    const ids = ['strategyStatus', 'runningCount', 'trueCount', 'cardsSeen', 'decksRemaining', 'suggestion',
      'penetrationRow', 'shoeAdvantageValue', 'compositionWarning', 'suggestedBet', 'myHandTotal', 'dealerHandTotal',
      'roundResult', 'advisorAction', 'advisorNote', 'handIndicator', 'handTabs', 'lastCards', 'myHandChips', 'dealerHandChips'];
    return {
      texts: Object.fromEntries(ids.map((id) => [id, text(id)])),
      classes: ['roundResult', 'myHandTotal', 'advisorAction'].map((id) => document.getElementById(id).className),
      activeTab: [...document.querySelectorAll('#handTabs .hand-tab')].findIndex((tab) => tab.classList.contains('active')),
      calls: [...document.querySelectorAll('.dev-call')].map((el) => `${el.id} ${el.textContent} ${el.className}`),
      stored: localStorage.getItem('quorvel_game_settings'),
    };
  });
}

// The hands as the main view shows them: the tabs' texts (none before a
// split), the active tab's place and the active hand's chips.
function hands(page) {
  return page.evaluate(() => ({
    tabs: [...document.querySelectorAll('#handTabs .hand-tab')].map((tab) => tab.textContent),
    active: [...document.querySelectorAll('#handTabs .hand-tab')].findIndex((tab) => tab.classList.contains('active')),
    chips: [...document.querySelectorAll('#myHandChips .chip')].map((chip) => chip.textContent),
  }));
}

// The cards of the last-cards row, oldest first ("10-K" for a ten).
function lastCards(page) {
  return page.$$eval('#lastCards .chip', (chips) => chips.map((chip) => chip.textContent));
}

function keyTarget(page) {
  return page.$$eval('.card-section-label.key-target', (labels) => labels.map((l) => l.dataset.section));
}

async function press(page, ...keys) {
  for (const key of keys) await page.keyboard.press(key);
}

describe('a round from the keyboard', () => {
  // The same round twice: tapped, then typed. Other players' 5 and K, my 8 and
  // 8 split, dealer 6; hand 1 takes a 3 and a 10, hand 2 a Q; the dealer
  // draws a 10 and a 7 and busts.
  test('gives the same counts, advice, hands and verdict as the same round tapped', async () => {
    const tapped = await session.openPage();
    await tap(tapped, 'other', '5', '10');
    await tap(tapped, 'mine', '8');
    await tap(tapped, 'dealer', '6');
    await tap(tapped, 'mine', '8');
    await tapped.click('#splitBtn');
    await tap(tapped, 'mine', '3', '10');
    await tapped.click('#handTabs .hand-tab:nth-child(2)');
    await tap(tapped, 'mine', '10');
    await tap(tapped, 'dealer', '10', '7');
    await tap(tapped, 'other', 'A');
    await tapped.click('#undoBtn');

    const typed = await session.openPage();
    assert.deepEqual(await keyTarget(typed), ['mine'], 'My Cards is the starting section');
    await press(typed, 'o', '5', 'k', 'm', '8', 'd', '6', 'm', '8', 's', '3', 't', 'ArrowRight', 'q', 'd', '0', '7', 'o', 'a', 'Backspace');

    const a = await snapshot(tapped);
    const b = await snapshot(typed);
    assert.deepEqual(b, a);
    assert.equal(b.texts.roundResult, a.texts.roundResult);
    assert.match(a.texts.roundResult, /\S/, 'the round was judged');
    assert.deepEqual(typed.errors, []);
  });

  test('each advice along the way matches the tapped one', async () => {
    const tapped = await session.openPage();
    const typed = await session.openPage();
    // [section key, card key, section, card]
    const steps = [['m', 'a', 'mine', 'A'], ['d', '9', 'dealer', '9'], ['m', '7', 'mine', '7'], ['o', 'j', 'other', '10'],
      ['o', '2', 'other', '2'], ['m', '1', 'mine', 'A'], ['d', 'q', 'dealer', '10']];
    for (const [sectionKey, cardKey, section, card] of steps) {
      await tap(tapped, section, card);
      await press(typed, sectionKey, cardKey);
      const [x, y] = [await snapshot(tapped), await snapshot(typed)];
      assert.deepEqual(y.texts, x.texts, `after ${section} ${card}`);
    }
  });
});

describe('action keys', () => {
  test('Backspace undoes, N starts a new round and selects My Cards again', async () => {
    const page = await session.openPage();
    await press(page, 'd', '5', '6');
    assert.equal(await page.textContent('#cardsSeen'), '2');
    assert.deepEqual(await keyTarget(page), ['dealer']);
    await press(page, 'Backspace');
    assert.equal(await page.textContent('#cardsSeen'), '1');
    assert.equal(await page.textContent('#dealerHandTotal'), '5');
    await press(page, 'n');
    assert.equal(await page.textContent('#dealerHandTotal'), '0');
    assert.equal(await page.textContent('#cardsSeen'), '1');
    assert.deepEqual(await keyTarget(page), ['mine']);
    // The button does the same.
    await press(page, 'o');
    await page.click('#newRoundBtn');
    assert.deepEqual(await keyTarget(page), ['mine']);
  });

  test('S splits only while the split is offered; the arrows change hands', async () => {
    const page = await session.openPage();
    await press(page, '8', '9', 's');
    assert.deepEqual(await hands(page), { tabs: [], active: -1, chips: ['8', '9'] }, 'no split of 8, 9');
    await press(page, 'n', '8', '8', 's');
    assert.deepEqual(await hands(page), { tabs: ['Hand 1 (8)', 'Hand 2 (8)'], active: 0, chips: ['8'] });
    await press(page, 'ArrowRight');
    assert.equal((await hands(page)).active, 1);
    await press(page, 'ArrowRight');
    assert.equal((await hands(page)).active, 1, 'no hand past the last');
    await press(page, '3');
    assert.deepEqual(await hands(page), { tabs: ['Hand 1 (8)', 'Hand 2 (11)'], active: 1, chips: ['8', '3'] });
    await press(page, 'ArrowLeft', 'ArrowLeft');
    assert.deepEqual(await hands(page), { tabs: ['Hand 1 (8)', 'Hand 2 (11)'], active: 0, chips: ['8'] });
    assert.equal(await page.evaluate(() => scrollY), 0, 'the arrows do not scroll the page');
  });

  test('every card key enters its rank; other keys enter nothing', async () => {
    const page = await session.openPage();
    // [key, rank]
    const cases = [['2', '2'], ['3', '3'], ['4', '4'], ['5', '5'], ['6', '6'], ['7', '7'], ['8', '8'], ['9', '9'],
      ['0', '10'], ['t', '10'], ['j', '10'], ['q', '10'], ['k', '10'], ['T', '10'], ['Shift+K', '10'],
      ['a', 'A'], ['A', 'A'], ['1', 'A']];
    for (const [index, [key, rank]] of cases.entries()) {
      await press(page, 'o', key);
      assert.equal((await lastCards(page)).at(-1), rank === '10' ? '10-K' : rank, key);
      assert.equal(await page.textContent('#cardsSeen'), String(index + 1), key);
    }
    const seen = await page.textContent('#cardsSeen');
    await press(page, 'x', 'b', 'Enter', 'Space', 'Delete', 'Escape', 'ArrowUp', 'F2', '-', '+');
    assert.equal(await page.textContent('#cardsSeen'), seen);
  });

  test('a key held down enters its card once', async () => {
    const page = await session.openPage();
    await page.keyboard.down('5');
    await page.evaluate(() => document.activeElement.dispatchEvent(new KeyboardEvent('keydown', { key: '5', repeat: true, bubbles: true })));
    await page.keyboard.up('5');
    assert.equal(await page.textContent('#cardsSeen'), '1');
  });
});

describe('in the training drill', () => {
  test('H, S, D and P answer; card and table keys do nothing', async () => {
    const page = await session.openPage();
    await tap(page, 'other', '5');
    // 6, 5 against 5 is a double; 8, 8 against 10 a split; 10, 6 against 10 a hit.
    await pinQuestions(page, [['6-5', '5'], ['8-8', '10'], ['10-6', '10']]);
    await page.click('#trainingBtn');
    await press(page, '5', 'k', 'a', 'o', 'Backspace', 'n');
    assert.equal(await page.textContent('#cardsSeen'), '1', 'no card, undo or new round from the drill');
    assert.equal(await page.textContent('#trainingScore'), '0 / 0');

    await press(page, 'd');
    assert.equal(await page.textContent('#trainingFeedback'), '✓ Correct! You chose Double. This is the recommended basic strategy play.');
    // An answered question takes no second answer.
    await press(page, 'h');
    assert.equal(await page.textContent('#trainingScore'), '1 / 1');
    await page.click('#trainingNextBtn');
    await press(page, 'P');
    assert.equal(await page.textContent('#trainingScore'), '2 / 2');
    await page.click('#trainingNextBtn');
    await press(page, 's');
    assert.equal(await page.textContent('#trainingFeedback'), '✗ Incorrect. You chose Stand. The correct basic strategy play is Hit.');
    assert.equal(await page.textContent('#trainingScore'), '2 / 3');
    // The practice type's field keeps its own keys.
    await page.focus('#trainingType');
    await press(page, 'h');
    assert.equal(await page.textContent('#trainingScore'), '2 / 3');

    // After an answer Enter or Space asks for the next hand; before it, nothing.
    // The "h" above chose "Hard Hands" in the list; back to mixed hands.
    await page.selectOption('#trainingType', 'mixed');
    await press(page, 'Escape');
    assert.equal(await page.evaluate(() => document.activeElement === document.body), true, 'Escape left the choice list');
    await pinQuestions(page, [['7-4', '5'], ['A-7', '9'], ['10-10', '6']]);
    await press(page, 'Enter');
    assert.equal(await page.textContent('#trainingPlayerHand'), '7, 4');
    await press(page, 'Enter', 'Space');
    assert.equal(await page.textContent('#trainingPlayerHand'), '7, 4', 'an unanswered hand stays');
    await press(page, 'd');
    await press(page, 'Space');
    assert.equal(await page.textContent('#trainingPlayerHand'), 'A, 7');
    // An answer button pressed with the pointer keeps no say over Enter.
    await page.click('#trainingHitBtn');
    await press(page, 'Enter');
    assert.deepEqual([await page.textContent('#trainingPlayerHand'), await page.textContent('#trainingScore')], ['10, 10', '4 / 5']);
    // On another button of the drill, Enter is that button's own.
    await press(page, 's');
    await page.focus('#trainingReviewBtn');
    await press(page, 'Enter');
    assert.equal(await page.isVisible('#mistakeReviewPanel'), true);
    // Behind the review, no key reaches the practice view's buttons.
    await press(page, 'Enter', 'h');
    assert.deepEqual([await page.textContent('#trainingPlayerHand'), await page.textContent('#trainingScore')], ['10, 10', '5 / 6']);
    await page.click('#mistakeReviewBackBtn');

    await page.click('#trainingExitBtn');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'trainingBtn', 'focus back on "Training Mode"');
    await press(page, 'm', '9');
    assert.equal(await page.textContent('#cardsSeen'), '2', 'card keys act again after the drill');
    assert.deepEqual(page.errors, []);
  });
});

describe('where keys do nothing', () => {
  // The table behind an overlay, read while the overlay is still open:
  // Start Game would start a fresh shoe and hide anything that leaked.
  const table = async (page) => ({ cards: await lastCards(page), seen: await page.textContent('#cardsSeen'),
    hand: (await hands(page)).chips, target: await keyTarget(page) });
  const leakKeys = async (page) => {
    await page.locator('body').press('6');
    await press(page, '7', 'Backspace', 'n', 'o', 'd', '8');
  };

  const overlays = {
    'the settings panel': ['#settingsToggle', '#closeSettingsBtn'],
    'the help': ['#helpToggle', '#closeHelpBtn'],
    'the start screen': ['#resetBtn', '#startGameBtn'],
  };
  for (const [name, [open, close]] of Object.entries(overlays)) {
    test(`while ${name} is open`, async () => {
      const page = await session.openPage();
      await press(page, '5');
      const before = { cards: ['5'], seen: '1', hand: ['5'], target: ['mine'] };
      assert.deepEqual(await table(page), before);
      await page.click(open);
      await leakKeys(page);
      assert.deepEqual(await table(page), before, 'nothing changed behind the overlay');
      await page.click(close);
      assert.deepEqual(await lastCards(page), close === '#startGameBtn' ? [] : ['5']);
      assert.deepEqual(await keyTarget(page), ['mine']);
    });
  }

  test('while the notice is shown, and the start screen after it', async () => {
    const page = await session.openPage({ start: false });
    const empty = { cards: [], seen: '0', hand: ['No cards yet'], target: ['mine'] };
    await press(page, '5', 'm', '6');
    await leakKeys(page);
    assert.deepEqual(await table(page), empty, 'nothing changed behind the notice');
    await page.check('#disclaimerCheckbox');
    await page.click('#disclaimerAgreeBtn');
    await leakKeys(page);
    assert.deepEqual(await table(page), empty, 'nothing changed behind the start screen');
    await page.click('#startGameBtn');
    assert.equal(await page.textContent('#cardsSeen'), '0');
  });

  test('while a field of the main view has focus', async () => {
    const page = await session.openPage();
    await page.click('#betInput');
    await press(page, 'Backspace', '2', '5');
    assert.equal(await page.inputValue('#betInput'), '25');
    assert.equal(await page.textContent('#suggestedBet'), '£25 (1x)');
    await page.click('.dev-threshold[data-id="16v10"]');
    await press(page, 'Backspace', '1');
    assert.equal(await page.inputValue('.dev-threshold[data-id="16v10"]'), '1');
    assert.equal(await page.textContent('#cardsSeen'), '0');
  });

  test('an overlay opened in the middle of a burst of keys takes none of them', async () => {
    // [overlay, its opener, its closer]
    const overlays = [['settingsOverlay', '#settingsToggle', '#closeSettingsBtn'], ['helpOverlay', '#helpToggle', '#closeHelpBtn'],
      ['startOverlay', '#resetBtn', '#startCancelBtn']];
    const overlayState = (page) => page.evaluate(() => ({
      fields: ['currencyInput', 'numDecks', 'countSystem', 'rulesetInput', 'dasInput', 'penetrationInput', 'evToggle',
        'startNumDecks', 'startSystem', 'startBaseUnit', 'startPenetration']
        .map((id) => { const el = document.getElementById(id); return el.type === 'checkbox' ? el.checked : el.value; }),
      stored: localStorage.getItem('quorvel_game_settings'),
      focusInField: document.activeElement instanceof HTMLInputElement || document.activeElement instanceof HTMLSelectElement,
    }));
    const page = await session.openPage();
    for (const [id, open, close] of overlays) {
      await press(page, 'n', '5', '6');
      const before = await table(page);
      const fieldsBefore = await overlayState(page);
      await page.click(open);
      // The rest of the burst: card keys, the keys that move through or
      // change a choice list, Enter and Space.
      await press(page, '7', 'k', '2', 'ArrowDown', 'ArrowUp', '8', 'Enter', 'Space', 'Backspace', 's', 'a', 'End', '4');
      assert.equal(await page.$eval(`#${id}`, (el) => el.hidden), false, `${id} stays open`);
      assert.deepEqual(await overlayState(page), fieldsBefore, `nothing in ${id} took a key`);
      assert.deepEqual(await table(page), before, `nothing reached the table behind ${id}`);
      await page.click(close);
      assert.deepEqual(await table(page), before, `the table after ${id} closed`);
      await press(page, '9');
      assert.equal((await lastCards(page)).at(-1), '9', `card keys act again after ${id}`);
    }
    assert.deepEqual(page.errors, []);
  });

  test('with Ctrl, Alt or Meta held', async () => {
    const page = await session.openPage();
    await press(page, 'Control+5', 'Alt+5', 'Meta+5', 'Control+Backspace', 'Alt+n', 'Control+o');
    assert.equal(await page.textContent('#cardsSeen'), '0');
    assert.deepEqual(await keyTarget(page), ['mine']);
  });
});

describe('fields give the keys back', () => {
  // [key that ends the edit, field, what is typed, what the field then holds]
  const endings = [
    ['Enter', '#betInput', '25', '25'],
    ['Escape', '#betInput', '25', '25'],
    ['Enter', '.dev-threshold[data-id="16v10"]', '2', '2'],
    ['Escape', '.dev-threshold[data-id="16v10"]', '2', '2'],
  ];
  for (const [key, selector, typed, kept] of endings) {
    test(`${key} in ${selector} keeps the value, and 7 K 2 then enters three cards`, async () => {
      const page = await session.openPage();
      await press(page, 'd');
      await page.click(selector);
      await press(page, 'Control+A');
      await page.keyboard.type(typed);
      await press(page, key);
      assert.equal(await page.evaluate(() => document.activeElement === document.body), true, 'the field has let go');
      await press(page, '7', 'k', '2');
      assert.equal(await page.inputValue(selector), kept);
      assert.deepEqual(await lastCards(page), ['7', '10-K', '2']);
      assert.equal(await page.textContent('#dealerHandTotal'), '19', 'into the section marked before the edit');
      assert.deepEqual(await keyTarget(page), ['dealer']);
      if (selector === '#betInput') {
        assert.equal(await page.textContent('#suggestedBet'), '£25 (1x)');
        assert.equal(JSON.parse(await page.evaluate(() => localStorage.getItem('quorvel_game_settings'))).baseUnit, 25);
      } else {
        // 16 against 10 stands only from +2 now: at a count of 0 it hits.
        assert.equal(await page.textContent('#trueCount'), '0.0');
        assert.equal(await page.textContent('#devcall-16v10'), 'Hit');
      }
      assert.deepEqual(page.errors, []);
    });
  }

  test('a value that cannot be taken stays marked after Enter; the keys still go back to the cards', async () => {
    const page = await session.openPage();
    await page.click('#betInput');
    await press(page, 'Control+A', '-', '5', 'Enter', '7', 'k', '2');
    assert.deepEqual(await lastCards(page), ['7', '10-K', '2']);
    assert.deepEqual([await page.inputValue('#betInput'), await page.textContent('#betInputReason')],
      ['-5', 'Must be from 0 to 1,000,000']);
    assert.equal(await page.textContent('#suggestedBet'), '£5 (1x)');
  });

  test('a click on the table outside a field gives the keys back too', async () => {
    const page = await session.openPage();
    for (const place of ['#strategyStatus', '.card-section-label[data-section="other"]', '.dev-panel-label']) {
      await page.click('#betInput');
      await press(page, 'Control+A', '3');
      await page.click(place);
      await press(page, '4');
      assert.equal(await page.inputValue('#betInput'), '3', `after a click on ${place}`);
      assert.equal((await lastCards(page)).at(-1), '4', `after a click on ${place}`);
    }
    assert.equal(await page.textContent('#cardsSeen'), '3');
  });

  test('card keys never reach a field the user did not choose: none has the keys after start, New Round, undo or an overlay', async () => {
    const page = await session.openPage();
    const focusIsField = () => page.evaluate(() => document.activeElement.matches('input, select, textarea'));
    assert.equal(await focusIsField(), false, 'after Start Game');
    await page.click('#newRoundBtn');
    await page.click('#undoBtn');
    await page.click('#settingsToggle');
    await page.click('#closeSettingsBtn');
    await page.click('#resetBtn');
    await page.click('#startCancelBtn');
    assert.equal(await focusIsField(), false);
    await press(page, '5');
    assert.equal(await page.textContent('#cardsSeen'), '1');
    assert.equal(await page.inputValue('#betInput'), '5');
  });
});

describe('split and undo from the keyboard', () => {
  test('split, a card, then two Backspaces give back the one hand of the pair, which S splits again', async () => {
    const page = await session.openPage();
    await press(page, '8', '8', 's', '3');
    assert.deepEqual(await hands(page), { tabs: ['Hand 1 (11)', 'Hand 2 (8)'], active: 0, chips: ['8', '3'] });
    await press(page, 'Backspace', 'Backspace');
    assert.deepEqual(await hands(page), { tabs: [], active: -1, chips: ['8', '8'] });
    assert.equal(await page.textContent('#cardsSeen'), '2');
    assert.equal(await page.isVisible('#splitBtn'), true);
    await press(page, 's');
    assert.deepEqual(await hands(page), { tabs: ['Hand 1 (8)', 'Hand 2 (8)'], active: 0, chips: ['8'] });
  });
});

describe('focus', () => {
  test('a card button tapped with the pointer gives its focus up: Enter and Space enter nothing', async () => {
    const page = await session.openPage();
    await tap(page, 'mine', '9');
    assert.equal(await page.evaluate(() => document.activeElement.closest('.card-btn')), null);
    await press(page, 'Enter', 'Space');
    assert.equal(await page.textContent('#cardsSeen'), '1');
    await page.click('#undoBtn');
    await press(page, 'Enter');
    assert.equal(await page.textContent('#cardsSeen'), '0', 'one undo only');
  });

  test('a card button reached with Tab is pressed by Enter and Space and keeps its focus', async () => {
    const page = await session.openPage();
    await page.focus('#betInput');
    // From the bet field, the first card button is a few Tabs away.
    let reached = '';
    for (let i = 0; i < 5 && !reached.startsWith('otherCardButtons'); i++) {
      await press(page, 'Tab');
      reached = await page.evaluate(() => [document.activeElement.parentElement.id, document.activeElement.dataset.card].join());
    }
    assert.equal(reached, 'otherCardButtons,2');
    await press(page, 'Enter', 'Space');
    assert.equal(await page.textContent('#cardsSeen'), '2');
    assert.equal(await page.evaluate(() => document.activeElement.dataset.card), '2');
  });
});

describe('shown to the user', () => {
  test('the selected section is marked, and the wide layout has a one-line hint', async () => {
    const page = await session.openPage({ viewport: { width: 1180, height: 820 } });
    const labels = () => page.$$eval('.card-section-label', (ls) => ls.map((l) => [l.textContent, l.classList.contains('key-target'),
      getComputedStyle(l, '::after').content]));
    assert.deepEqual(await labels(), [["Other Players' Cards", false, 'none'], ['My Cards', true, '"keys"'], ["Dealer's Cards", false, 'none']]);
    await press(page, 'd');
    assert.deepEqual((await labels()).map((l) => l[1]), [false, false, true]);
    const hint = await page.$eval('.key-hint', (el) => ({
      shown: el.getClientRects().length > 0,
      height: el.getBoundingClientRect().height,
      fontSize: parseFloat(getComputedStyle(el).fontSize),
      aboveSections: el.nextElementSibling.classList.contains('card-section-label'),
    }));
    assert.equal(hint.shown, true);
    assert.ok(hint.height < hint.fontSize * 2, `one line: ${hint.height} px high`);
    assert.equal(hint.aboveSections, true);
    const narrow = await session.openPage({ viewport: { width: 639, height: 800 } });
    assert.equal(await narrow.$eval('.key-hint', (el) => el.getClientRects().length), 0);
  });
});
