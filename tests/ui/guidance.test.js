'use strict';
const { describe, test } = require('node:test');
const assert = require('node:assert/strict');
const { useBrowser } = require('../support/browser');
const { tap, colorOf, setSettings } = require('../support/table');

const session = useBrowser();

const GREEN = 'rgb(34, 197, 94)';
const RED = 'rgb(239, 68, 68)';
const TEXT = 'rgb(226, 232, 240)';

describe('strategy status line', () => {
  test('names the system, ruleset and DAS rule, with the index factor where it differs from Hi-Lo', async () => {
    const page = await session.openPage();
    assert.equal(await page.textContent('#strategyStatus'), 'Hi-Lo · S17 · DAS');
    // [system, ruleset, dasAllowed, line]
    const cases = [
      ['omega2', 'h17', false, 'Omega II · H17 · No DAS · Index ×1.79'],
      ['hiopt1', 'enhc_s17', true, 'Hi-Opt I · ENHC · S17 · DAS · Index ×0.89'],
      ['hilo', 'enhc_h17', true, 'Hi-Lo · ENHC · H17 · DAS'],
      ['wonghalves', 's17', false, 'Wong Halves · S17 · No DAS · Index ×1.05'],
    ];
    for (const [system, ruleset, dasAllowed, line] of cases) {
      await setSettings(page, { system, ruleset, dasAllowed });
      assert.equal(await page.textContent('#strategyStatus'), line);
    }
    assert.equal(await colorOf(page, '#strategyStatus'), GREEN);
    assert.deepEqual(page.errors, []);
  });
});

describe('count guidance and suggested bet', () => {
  test('move through the bands with the count', async () => {
    const page = await session.openPage();
    assert.deepEqual(await guidance(page), ['Neutral', TEXT, '£5 (1x)']);
    await setSettings(page, { numDecks: 1 });

    // [cards tapped under Other Players' Cards, true count shown, line, colour, bet]
    const steps = [
      [['2'], '1.0', 'Slightly favorable', GREEN, '£10 (2x)'],
      [['3'], '2.1', 'Slightly favorable', GREEN, '£20 (4x)'],
      [['4'], '3.2', 'High count — bet up, favorable deck', GREEN, '£30 (6x)'],
      [['5'], '4.3', 'High count — bet up, favorable deck', GREEN, '£40 (8x)'],
      [['10', '10', '10', '10'], '0.0', 'Neutral', TEXT, '£5 (1x)'],
      [['A', 'A'], '-2.5', 'Unfavorable — bet minimum', RED, '£5 (1x)'],
    ];
    for (const [cards, tc, line, color, bet] of steps) {
      await tap(page, 'other', ...cards);
      assert.equal(await page.textContent('#trueCount'), tc, `after ${cards}`);
      assert.deepEqual(await guidance(page), [line, color, bet], `at ${tc}`);
    }
  });

  test('follow the Hi-Lo-equivalent count, not the system\'s own', async () => {
    const page = await session.openPage();
    await setSettings(page, { numDecks: 1, system: 'omega2' });
    // Omega II tags a 6 +2: true count 2.04, 1.14 on the Hi-Lo scale.
    await tap(page, 'other', '6');
    assert.equal(await page.textContent('#trueCount'), '2.0');
    assert.deepEqual(await guidance(page), ['Slightly favorable', GREEN, '£10 (2x)']);
  });

  test('the bet field sets the base unit on every keystroke it holds a good amount', async () => {
    const page = await session.openPage();
    // [field text, base unit in use and stored, suggested bet, reason shown]
    const cases = [
      ['7.5', 7.5, '£8 (1x)', ''],
      ['10', 10, '£10 (1x)', ''],
      ['0', 0, '£0 (1x)', ''],
      ['0.2', 0.2, '£0 (1x)', ''],
      ['', 0.2, '£0 (1x)', 'Enter an amount'],
      ['2.5', 2.5, '£3 (1x)', ''],
      ['-3', 2.5, '£3 (1x)', 'Must be from 0 to 1,000,000'],
      ['1000000', 1000000, '£1,000,000 (1x)', ''],
      ['1e308', 1000000, '£1,000,000 (1x)', 'Must be from 0 to 1,000,000'],
      ['1e23', 1000000, '£1,000,000 (1x)', 'Must be from 0 to 1,000,000'],
      ['1000000.01', 1000000, '£1,000,000 (1x)', 'Must be from 0 to 1,000,000'],
      ['12345.67', 12345.67, '£12,346 (1x)', ''],
      ['2.555', 12345.67, '£12,346 (1x)', 'Must have at most 2 decimals'],
      ['5', 5, '£5 (1x)', ''],
    ];
    // The base unit as the session holds it: the game settings are stored on
    // every change.
    const baseUnit = () => page.evaluate(() => JSON.parse(localStorage.getItem('quorvel_game_settings')).baseUnit);
    for (const [text, base, bet, reason] of cases) {
      await page.fill('#betInput', text);
      assert.deepEqual([await baseUnit(), await page.textContent('#suggestedBet'), await betReason(page)], [base, bet, reason],
        `field ${JSON.stringify(text)}`);
    }

    await page.fill('#betInput', '');
    await page.focus('#betInput');
    await page.keyboard.type('12');
    assert.equal(await page.textContent('#suggestedBet'), '£12 (1x)', 'each keystroke renders');
    await page.keyboard.press('Backspace');
    assert.equal(await page.textContent('#suggestedBet'), '£1 (1x)');
    // A lone minus sign is no number yet: the unit in use stays.
    await page.keyboard.press('Backspace');
    await page.keyboard.type('-');
    assert.deepEqual([await page.textContent('#suggestedBet'), await betReason(page)], ['£1 (1x)', 'Not a number']);
    assert.deepEqual(page.errors, []);
  });

  test('at the top of the range the suggested bet is grouped, never an exponent', async () => {
    const page = await session.openPage();
    await setSettings(page, { numDecks: 1, baseUnit: 1000000 });
    await tap(page, 'other', '2', '3', '4', '5');
    assert.equal(await page.textContent('#suggestedBet'), '£8,000,000 (8x)');
  });

  test('the suggested bet carries the current currency', async () => {
    const page = await session.openPage();
    await setSettings(page, { currency: '$', numDecks: 1, baseUnit: 10 });
    await tap(page, 'other', '2', '3', '4', '5');
    assert.equal(await page.textContent('#suggestedBet'), '$80 (8x)');
  });
});

// The reason beside the bet field, '' while there is none to show; and the
// field's mark must agree with it.
function betReason(page) {
  return page.evaluate(() => {
    const field = document.getElementById('betInput');
    const reason = document.getElementById('betInputReason');
    const shown = !reason.hidden && reason.getClientRects().length > 0;
    if (field.classList.contains('field-invalid') !== shown || (field.getAttribute('aria-invalid') === 'true') !== shown) {
      throw new Error('the field\'s mark and its reason disagree');
    }
    return shown ? reason.textContent : '';
  });
}

function guidance(page) {
  return page.evaluate(() => {
    const line = document.getElementById('suggestion');
    return [line.textContent, getComputedStyle(line).color, document.getElementById('suggestedBet').textContent];
  });
}

