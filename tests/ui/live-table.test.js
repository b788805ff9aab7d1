'use strict';
// The live table in Chromium against the packed documents: taps on the real
// card buttons and controls, reading the real elements and their computed look.
const { describe, test } = require('node:test');
const assert = require('node:assert/strict');
const { useBrowser } = require('../support/browser');
const { setSettings } = require('../support/table');

const session = useBrowser();

const RED = 'rgb(248, 113, 113)';
const GREEN = 'rgb(34, 197, 94)';
const TEXT = 'rgb(226, 232, 240)';
const WIDE = { width: 1180, height: 820 };

describe('starting view', () => {
  test('shows the session defaults after start-up', async () => {
    const page = await session.openPage({ viewport: WIDE });
    assert.deepEqual(await texts(page, ['runningCount', 'trueCount', 'cardsSeen', 'decksRemaining']), ['0', '0.0', '0', '8.0']);
    assert.deepEqual(await texts(page, ['myHandTotal', 'dealerHandTotal', 'roundResult', 'advisorAction']), ['0', '0', '', '–']);
    assert.deepEqual(await chips(page, 'myHandChips'), ['No cards yet']);
    assert.deepEqual(await chips(page, 'dealerHandChips'), ['No cards yet']);
    assert.equal(await page.$eval('#myHandChips .chip', (el) => getComputedStyle(el).color), 'rgb(250, 204, 21)');
    assert.equal(await page.$eval('#roundResult', (el) => el.className), 'round-result');
    for (const id of ['handTabs', 'splitBtn', 'roundResult', 'trainingPanel']) {
      assert.equal(await visible(page, id), false, `#${id} hidden`);
    }
    const logo = await page.$eval('.app-logo', (img) => ({ width: img.naturalWidth, height: img.naturalHeight, alt: img.alt, shown: img.getBoundingClientRect().height }));
    assert.deepEqual(logo, { width: 160, height: 160, alt: 'Blackjack Quorvel logo', shown: 96 });
    assert.deepEqual(page.errors, []);
  });

  test('three grids of ten buttons in card order, each with its Hi-Lo tag line', async () => {
    const page = await session.openPage({ viewport: WIDE });
    for (const grid of ['otherCardButtons', 'myCardButtons', 'dealerCardButtons']) {
      const buttons = await page.$$eval(`#${grid} button`, (els) =>
        els.map((el) => [el.firstChild.textContent, el.querySelector('.tag-count').textContent, el.className]));
      assert.deepEqual(buttons, [
        ['2', '+1', 'card-btn rank-low'],
        ['3', '+1', 'card-btn rank-low'],
        ['4', '+1', 'card-btn rank-low'],
        ['5', '+1', 'card-btn rank-low'],
        ['6', '+1', 'card-btn rank-low'],
        ['7', '0', 'card-btn rank-mid'],
        ['8', '0', 'card-btn rank-mid'],
        ['9', '0', 'card-btn rank-mid'],
        ['10-K', '-1', 'card-btn rank-high'],
        ['A', '-1', 'card-btn rank-high'],
      ], grid);
    }
  });

  test('grids rebuilt for another counting system show its tags', async () => {
    const page = await session.openPage({ viewport: WIDE });
    const tagsOf = async (system) => {
      await setSettings(page, { system });
      return page.$$eval('#otherCardButtons .tag-count', (els) => els.map((el) => el.textContent));
    };
    assert.deepEqual(await tagsOf('wonghalves'), ['+0.5', '+1', '+1', '+1.5', '+1', '+0.5', '0', '-0.5', '-1', '-1']);
    assert.deepEqual(await tagsOf('ko'), ['+1', '+1', '+1', '+1', '+1', '+1', '0', '0', '-1', '-1']);
    await tap(page, 'other', '5');
    assert.equal(await text(page, 'runningCount'), '1');
  });
});

describe('the typical event', () => {
  test('Hi-Lo, 8 decks, 40 cards at +1, then a 5 for another player', async () => {
    const page = await session.openPage({ viewport: WIDE });
    const others = ['2', '2', ...repeat('7', 12), ...repeat('8', 12), ...repeat('9', 11)];
    await tapMany(page, others.map((card) => ['other', card]));
    await tap(page, 'my', '10');
    await tap(page, 'my', '6');
    await tap(page, 'dealer', '10');
    assert.deepEqual(await texts(page, ['runningCount', 'cardsSeen']), ['1', '40']);

    await tap(page, 'other', '5');
    assert.deepEqual(await texts(page, ['runningCount', 'trueCount', 'cardsSeen', 'decksRemaining']), ['2', '0.3', '41', '7.2']);
    assert.equal(await text(page, 'suggestion'), 'Neutral');
    assert.equal(await text(page, 'myHandTotal'), '16');
    assert.equal(await visible(page, 'roundResult'), false);
    assert.equal(await text(page, 'advisorAction'), 'Stand');
    assert.equal(await text(page, 'advisorNote'), 'Count deviation — ≥ 0');
    assert.ok(await page.$eval('#devcall-16v10', (el) => el.classList.contains('ss-flash')), '16 vs Dealer 10 flashes');
    assert.deepEqual(page.errors, []);
  });
});

describe('split, hand tabs and undo', () => {
  test('a pair split into two hands, played one after the other, then undone card by card and the split taken back', async () => {
    const page = await session.openPage({ viewport: WIDE });
    await tap(page, 'my', '8');
    assert.equal(await visible(page, 'splitBtn'), false);
    await tap(page, 'my', '8');
    assert.equal(await visible(page, 'splitBtn'), true);
    await page.click('#splitBtn');
    assert.equal(await visible(page, 'splitBtn'), false);
    assert.deepEqual(await tabs(page), [['Hand 1 (8)', true], ['Hand 2 (8)', false]]);

    await tap(page, 'my', '3');
    assert.deepEqual(await chips(page, 'myHandChips'), ['8', '3']);
    await page.click('#handTabs button:nth-child(2)');
    assert.deepEqual(await tabs(page), [['Hand 1 (11)', false], ['Hand 2 (8)', true]]);
    assert.deepEqual(await chips(page, 'myHandChips'), ['8']);
    assert.equal(await page.evaluate(() => document.activeElement.textContent), 'Hand 2 (8)', 'focus stays on the tab');
    await tap(page, 'my', '5');
    assert.deepEqual(await chips(page, 'myHandChips'), ['8', '5']);
    assert.equal(await text(page, 'myHandTotal'), '13');

    // [tabs, chips of the active hand, split offered, cards seen] after each undo
    const afterUndo = [];
    for (let i = 0; i < 4; i += 1) {
      await page.click('#undoBtn');
      afterUndo.push([(await tabs(page)).map(([label, active]) => label + (active ? ' *' : '')).join(' | '),
        (await chips(page, 'myHandChips')).join(' '), await visible(page, 'splitBtn'), await text(page, 'cardsSeen')]);
    }
    assert.deepEqual(afterUndo, [
      ['Hand 1 (11) | Hand 2 (8) *', '8', false, '3'],
      ['Hand 1 (8) | Hand 2 (8) *', '8', false, '2'],
      ['', '8 8', true, '2'],
      ['', '8', false, '1'],
    ]);
    assert.equal(await visible(page, 'handTabs'), false);
    assert.equal(await page.$$eval('#handTabs > *', (els) => els.length), 0);

    // The pair entered again can be split again.
    await tap(page, 'my', '8');
    await page.click('#splitBtn');
    assert.deepEqual(await tabs(page), [['Hand 1 (8)', true], ['Hand 2 (8)', false]]);
    await page.click('#newRoundBtn');
    assert.equal(await visible(page, 'handTabs'), false);
  });

  test('split aces: the first hand draws a ten for a blackjack, the second hand is not judged yet', async () => {
    const page = await session.openPage({ viewport: WIDE });
    await tap(page, 'dealer', '6');
    await tap(page, 'my', 'A');
    await tap(page, 'my', 'A');
    await page.click('#splitBtn');
    await tap(page, 'my', '10');
    assert.equal(await text(page, 'myHandTotal'), 'BJ');
    assert.deepEqual(await tabs(page), [['Hand 1 (21)', true], ['Hand 2 (11)', false]]);
    assert.deepEqual(await banner(page), ['Win — Blackjack!', 'round-result show bj-win']);
    await tap(page, 'my', 'A');
    assert.equal(await visible(page, 'splitBtn'), false, 'a new pair is never split again');
    await page.click('#handTabs button:nth-child(2)');
    assert.equal(await text(page, 'myHandTotal'), '1/11');
    assert.deepEqual(await banner(page), ['', 'round-result']);
  });

  test('a soft hand shows its plain total on the tab and both readings in the total box', async () => {
    const page = await session.openPage({ viewport: WIDE });
    await tap(page, 'my', '6');
    await tap(page, 'my', '6');
    await page.click('#splitBtn');
    await tap(page, 'my', 'A');
    assert.deepEqual(await tabs(page), [['Hand 1 (17)', true], ['Hand 2 (6)', false]]);
    assert.equal(await text(page, 'myHandTotal'), '7/17');
  });

  test('undo reaches into the round before; the new round\'s hands stay empty', async () => {
    const page = await session.openPage({ viewport: WIDE });
    await tap(page, 'my', '10');
    await tap(page, 'dealer', '5');
    await page.click('#newRoundBtn');
    assert.deepEqual(await texts(page, ['runningCount', 'cardsSeen', 'myHandTotal', 'dealerHandTotal']), ['0', '2', '0', '0']);
    await page.click('#undoBtn');
    assert.deepEqual(await texts(page, ['runningCount', 'cardsSeen']), ['-1', '1']);
    assert.deepEqual(await chips(page, 'myHandChips'), ['No cards yet']);
    assert.deepEqual(await chips(page, 'dealerHandChips'), ['No cards yet']);
    await page.click('#undoBtn');
    await page.click('#undoBtn');
    assert.deepEqual(await texts(page, ['runningCount', 'cardsSeen']), ['0', '0']);
  });

  test('three equal cards offer no split; a ten-valued pair does', async () => {
    const page = await session.openPage({ viewport: WIDE });
    await tapMany(page, [['my', '8'], ['my', '8'], ['my', '8']]);
    assert.equal(await visible(page, 'splitBtn'), false);
    await page.click('#newRoundBtn');
    await tapMany(page, [['my', '10'], ['my', '10']]);
    assert.deepEqual(await chips(page, 'myHandChips'), ['10-K', '10-K']);
    assert.equal(await visible(page, 'splitBtn'), true);
  });
});

describe('insurance marker', () => {
  test('a dealer ace up-card flashes the insurance call until the next card; undo does not bring it back', async () => {
    const page = await session.openPage({ viewport: WIDE });
    const flashing = () => page.$eval('#devcall-insurance', (el) => el.classList.contains('ss-flash'));
    await tap(page, 'other', '4');
    await tap(page, 'dealer', 'A');
    assert.equal(await flashing(), true);
    await tap(page, 'other', '9');
    assert.equal(await flashing(), false);
    await page.click('#undoBtn');
    assert.equal(await flashing(), false);

    await page.click('#newRoundBtn');
    await tap(page, 'dealer', '9');
    await tap(page, 'dealer', 'A');
    assert.equal(await flashing(), false, 'a second dealer ace is no up-card');

    await page.click('#newRoundBtn');
    await tap(page, 'dealer', 'A');
    assert.equal(await flashing(), true);
    await page.click('#newRoundBtn');
    assert.equal(await flashing(), false);
    await tap(page, 'dealer', 'A');
    assert.equal(await flashing(), true, 'the next round\'s ace up-card flashes again');
  });
});

describe('count figures', () => {
  test('forms and colours follow the running and true counts', async () => {
    const page = await session.openPage({ viewport: WIDE });
    const figures = () => page.evaluate(() => ['runningCount', 'trueCount'].map((id) => {
      const el = document.getElementById(id);
      return [el.textContent, getComputedStyle(el).color];
    }));
    assert.deepEqual(await figures(), [['0', TEXT], ['0.0', TEXT]]);
    await tapMany(page, repeat(['other', '2'], 4));
    assert.deepEqual(await figures(), [['4', TEXT], ['0.5', GREEN]], '4 / (412/52) is just above 0.5');
    await tap(page, 'other', '3');
    assert.deepEqual(await figures(), [['5', GREEN], ['0.6', GREEN]]);
    await tapMany(page, repeat(['other', 'A'], 9));
    assert.deepEqual(await figures(), [['-4', TEXT], ['-0.5', RED]], '-4 / (402/52) is just below -0.5');
    await tap(page, 'other', '10');
    assert.deepEqual(await figures(), [['-5', RED], ['-0.6', RED]]);

    // 208 cards into 8 decks leave 4 decks: a running count of +2 or -2 is exactly +0.5 or -0.5.
    const zeros = [...repeat(['other', '7'], 69), ...repeat(['other', '8'], 69), ...repeat(['other', '9'], 68)];
    for (const [card, run, tc] of [['2', '2', '0.5'], ['A', '-2', '-0.5']]) {
      await newGame(page);
      await tapMany(page, [...repeat(['other', card], 2), ...zeros]);
      assert.deepEqual(await figures(), [[run, TEXT], [tc, TEXT]], `exactly ${tc} keeps the text colour`);
    }
  });

  test('an exact half rounds away from zero: 8 decks, 96 seen, running count +4 is 0.65', async () => {
    const page = await session.openPage({ viewport: WIDE });
    await tapMany(page, [...repeat(['other', '2'], 50), ...repeat(['other', '10'], 46)]);
    assert.deepEqual(await texts(page, ['runningCount', 'cardsSeen', 'trueCount', 'decksRemaining']), ['4', '96', '0.7', '6.2']);

    // The same position in a fresh KO shoe, the last three cards a 16 against
    // a 10: the note shows the own true count the same way.
    await page.click('#resetBtn');
    await page.selectOption('#startSystem', 'ko');
    await page.click('#startGameBtn');
    await tapMany(page, [...repeat(['other', '2'], 49), ...repeat(['other', '10'], 44), ['my', '10'], ['my', '6'], ['dealer', '10']]);
    assert.deepEqual(await texts(page, ['runningCount', 'cardsSeen', 'trueCount', 'advisorNote', 'strategyStatus']), [
      '4', '96', '0.7', 'Count deviation (TC 0.7 \u2192 0.6 Hi-Lo-equiv) \u2014 \u2265 0', 'KO \u00b7 S17 \u00b7 DAS \u00b7 Index \u00d71.05',
    ]);
    assert.deepEqual(page.errors, []);
  });

  test('Wong Halves halves, and decks left at its floor past the end of the shoe', async () => {
    const page = await session.openPage({ viewport: WIDE });
    await setSettings(page, { system: 'wonghalves' });
    await tap(page, 'other', '5');
    assert.equal(await text(page, 'runningCount'), '1.5');
    await tap(page, 'other', '9');
    assert.equal(await text(page, 'runningCount'), '1');
    await tapMany(page, repeat(['other', '9'], 3));
    assert.equal(await text(page, 'runningCount'), '-0.5');
    await tapMany(page, repeat(['other', '8'], 411));
    assert.deepEqual(await texts(page, ['cardsSeen', 'decksRemaining', 'runningCount', 'trueCount']), ['416', '0.3', '-0.5', '-2.0']);
    await tap(page, 'other', '8');
    assert.deepEqual(await texts(page, ['cardsSeen', 'decksRemaining']), ['417', '0.3']);
  });
});

describe('hand totals and round result', () => {
  // [my cards, dealer cards, my total, dealer total, banner text, banner classes]
  const cases = [
    [['A', '10'], ['9'], 'BJ', '9', 'Win — Blackjack!', 'round-result show bj-win'],
    [['A', '10'], ['A'], 'BJ', '1/11', '', 'round-result'],
    [['A', '10'], ['A', '10'], 'BJ', 'BJ', 'Push — Both Blackjack', 'round-result show push'],
    [['10', '8'], ['10', '6', '8'], '18', '24', 'Win — Dealer Bust', 'round-result show dealer-bust-win'],
    [['10', '8'], ['10', '6', '2'], '18', '18', 'Push', 'round-result show push'],
    [['10', '10'], ['10', '7'], '20', '17', 'Win', 'round-result show win'],
    [['10', '6', '9'], ['7'], '25', '7', 'Lose — Bust', 'round-result show lose'],
    [['7', '4', '10'], ['10', 'A'], '21', 'BJ', 'Lose — Dealer Blackjack', 'round-result show lose'],
    [['10', '8'], ['A', '6'], '18', '7/17', 'Win', 'round-result show win'],
  ];
  for (const [mine, dealer, myTotal, dealerTotal, text, classes] of cases) {
    test(`[${mine}] against [${dealer}]`, async () => {
      const page = await session.openPage({ viewport: WIDE });
      await tapMany(page, [...mine.map((card) => ['my', card]), ...dealer.map((card) => ['dealer', card])]);
      assert.deepEqual(await texts(page, ['myHandTotal', 'dealerHandTotal']), [myTotal, dealerTotal]);
      assert.deepEqual(await banner(page), [text, classes]);
      assert.equal(await visible(page, 'roundResult'), text !== '');
    });
  }

  test('the soft-17 rule of the ruleset decides whether the dealer is finished', async () => {
    const page = await session.openPage({ viewport: WIDE });
    await tapMany(page, [['my', '10'], ['my', '8'], ['dealer', 'A'], ['dealer', '6']]);
    assert.deepEqual(await banner(page), ['Win', 'round-result show win']);
    await setSettings(page, { ruleset: 'h17' });
    assert.deepEqual(await banner(page), ['', 'round-result']);
    await tap(page, 'dealer', '4');
    assert.deepEqual(await banner(page), ['Lose', 'round-result show lose']);
    await page.click('#newRoundBtn');
    assert.deepEqual(await banner(page), ['', 'round-result']);
    assert.deepEqual(await texts(page, ['myHandTotal', 'dealerHandTotal']), ['0', '0']);
  });

  test('looks: capitals, verdict colours, bust colour and the three flashes, reduced motion or not', async () => {
    const page = await session.openPage({ viewport: WIDE, reducedMotion: 'reduce' });
    await tapMany(page, [['my', '10'], ['my', '6'], ['my', '9'], ['dealer', '7']]);
    assert.deepEqual(await look(page, 'roundResult'), { text: 'LOSE — BUST', background: 'rgb(229, 37, 53)', color: 'rgb(255, 255, 255)', animation: 'none' });
    assert.equal((await look(page, 'myHandTotal')).color, RED, 'a bust total is light red');

    await page.click('#newRoundBtn');
    await tapMany(page, [['my', 'A'], ['my', '10'], ['dealer', '9']]);
    assert.equal((await look(page, 'myHandTotal')).animation, 'bj-flash');
    assert.equal((await look(page, 'roundResult')).animation, 'bj-result-flash');

    await page.click('#newRoundBtn');
    await tapMany(page, [['my', '10'], ['my', '8'], ['dealer', '10'], ['dealer', '6'], ['dealer', '9']]);
    assert.equal((await look(page, 'roundResult')).animation, 'dealer-bust-flash');
    assert.equal((await look(page, 'myHandTotal')).animation, 'none');

    await page.click('#undoBtn');
    await tap(page, 'dealer', '2');
    assert.deepEqual(await look(page, 'roundResult'), { text: 'PUSH', background: 'rgba(0, 120, 255, 0.2)', color: 'rgb(0, 191, 255)', animation: 'none' });
    await page.click('#undoBtn');
    assert.deepEqual(await banner(page), ['', 'round-result'], 'undo re-judges the shortened dealer hand');
    assert.equal(await visible(page, 'roundResult'), false);
  });
});

describe('the render cycle', () => {
  // The areas of the main view in the order a render draws them.
  const AREAS = [
    ['strategy status', ['strategyStatus']],
    ['count figures', ['runningCount', 'trueCount', 'cardsSeen', 'decksRemaining']],
    ['plays panel calls', ['deviationList']],
    ['guidance and bet', ['suggestion', 'suggestedBet']],
    ['penetration and meter', ['penetrationRow', 'shoeQualityMeter']],
    ['composition warning', ['compositionWarning']],
    ['last cards', ['lastCards']],
    ['hands', ['handTabs', 'splitBtn', 'myHandChips', 'dealerHandChips', 'myHandTotal', 'dealerHandTotal', 'roundResult']],
    ['Suggested Play', ['advisorResult']],
    ['EV row', ['evRow']],
  ];

  test('one tap redraws every area once, in the fixed order, the flashing row with the calls', async () => {
    const page = await session.openPage({ viewport: WIDE, storage: { quorvel_show_ev: 'true' } });
    // One deck; 16 against 10 at a running count of -1, four fives seen. The
    // fifth five brings the count to 0, where 16 against 10 stands, and is
    // one five more than the deck holds: every area has something to draw.
    await setSettings(page, { numDecks: 1 });
    await tapMany(page, [['my', '10'], ['my', '6'], ['dealer', '10'], ...repeat(['other', '5'], 4), ...repeat(['other', '10'], 4)]);
    assert.equal(await text(page, 'runningCount'), '-1');
    // The EV row holds this position's values before the tap, so that the
    // tap has it dimmed.
    await page.waitForFunction(() => !document.getElementById('evRow').classList.contains('ev-pending'), null, { timeout: 30000 })
      .catch((error) => {
        throw new Error(`the EV row did not get its values within 30 s: ${error.message}`);
      });
    const drawn = await page.evaluate((areas) => {
      const areaOf = (node) => {
        const element = node.nodeType === Node.ELEMENT_NODE ? node : node.parentElement;
        const index = areas.findIndex(([, ids]) => ids.some((id) => element.closest(`#${id}`)));
        return index < 0 ? `outside the areas: ${element.id || element.className}` : areas[index][0];
      };
      const observer = new MutationObserver(() => {});
      observer.observe(document.getElementById('mainGameView'),
        { subtree: true, childList: true, characterData: true, attributes: true });
      document.querySelector('#otherCardButtons [data-card="5"]').click();
      const order = [];
      for (const record of observer.takeRecords()) {
        const area = areaOf(record.target);
        if (order[order.length - 1] !== area) order.push(area);
      }
      observer.disconnect();
      return order;
    }, AREAS);
    assert.deepEqual(drawn, AREAS.map(([name]) => name));
    assert.equal(await page.getAttribute('#devcall-16v10', 'class'), 'dev-call action-stand ss-flash');
    assert.equal(await text(page, 'advisorAction'), 'Stand');
    assert.deepEqual(page.errors, []);
  });
});

describe('layouts', () => {
  test('below 640 px one scrolling column at most 480 px wide; from 640 px two columns and no page scroll', async () => {
    const narrow = await session.openPage({ viewport: { width: 639, height: 700 } });
    const narrowLayout = await layout(narrow);
    assert.equal(narrowLayout.display, 'flex');
    assert.ok(narrowLayout.appWidth <= 480, `column ${narrowLayout.appWidth} px`);
    assert.ok(narrowLayout.scrolls, 'the page scrolls');

    const wide = await session.openPage({ viewport: { width: 640, height: 700 } });
    const wideLayout = await layout(wide);
    assert.equal(wideLayout.display, 'grid');
    assert.equal(wideLayout.scrolls, false);
    assert.ok(wideLayout.statsLeft < wideLayout.advisorLeft, 'stats panel left of the Suggested Play box');
    assert.ok(wideLayout.cardsLeft < wideLayout.devLeft, 'card panel left of the plays panel');
    assert.ok(Math.abs(wideLayout.statsWidth / wideLayout.advisorWidth - 2) < 0.2, 'columns 2 : 1');
  });

  test('in the wide layout the card panel scrolls inside itself while the header stays', async () => {
    const page = await session.openPage({ viewport: { width: 800, height: 640 } });
    const scroll = await page.$eval('.panel-cards', (el) => {
      const scrollable = el.scrollHeight > el.clientHeight;
      el.scrollTop = el.scrollHeight;
      return { scrollable, overflow: getComputedStyle(el).overflowY, header: document.querySelector('.header-row').getBoundingClientRect().top };
    });
    assert.equal(scroll.overflow, 'auto');
    assert.ok(scroll.scrollable, 'the card panel overflows at this height');
    assert.ok(scroll.header >= 0 && scroll.header < 20, 'the header is in place');
  });
});

// ---- helpers ----

function repeat(item, times) {
  return Array.from({ length: times }, () => item);
}

// A real click on a card button of one grid ("other", "my" or "dealer").
function tap(page, grid, card) {
  return page.click(`#${grid}CardButtons button[data-card="${card}"]`);
}

// Many taps in one go: the buttons' own click() inside the page.
function tapMany(page, taps) {
  return page.evaluate((list) => {
    for (const [grid, card] of list) {
      document.querySelector(`#${grid}CardButtons button[data-card="${card}"]`).click();
    }
  }, taps);
}

// A fresh shoe with the same settings: New Game, then Start Game.
async function newGame(page) {
  await page.click('#resetBtn');
  await page.click('#startGameBtn');
}

function text(page, id) {
  return page.$eval(`#${id}`, (el) => el.textContent);
}

function texts(page, ids) {
  return page.evaluate((list) => list.map((id) => document.getElementById(id).textContent), ids);
}

function chips(page, id) {
  return page.$$eval(`#${id} .chip`, (els) => els.map((el) => el.textContent));
}

function tabs(page) {
  return page.$$eval('#handTabs .hand-tab', (els) => els.map((el) => [el.textContent, el.classList.contains('active')]));
}

function banner(page) {
  return page.$eval('#roundResult', (el) => [el.textContent, el.className]);
}

function visible(page, id) {
  return page.$eval(`#${id}`, (el) => el.getClientRects().length > 0 && getComputedStyle(el).visibility !== 'hidden');
}

function look(page, id) {
  return page.$eval(`#${id}`, (el) => {
    const style = getComputedStyle(el);
    return { text: el.innerText, background: style.backgroundColor, color: style.color, animation: style.animationName };
  }).then((result) => (id === 'roundResult' ? result : { color: result.color, animation: result.animation }));
}

function layout(page) {
  return page.evaluate(() => {
    const box = (selector) => document.querySelector(selector).getBoundingClientRect();
    const app = document.getElementById('mainGameView');
    return {
      display: getComputedStyle(app).display,
      appWidth: app.getBoundingClientRect().width,
      scrolls: document.documentElement.scrollHeight > window.innerHeight,
      statsLeft: box('.panel-stats').left,
      statsWidth: box('.panel-stats').width,
      advisorLeft: box('.advisor-panel').left,
      advisorWidth: box('.advisor-panel').width,
      cardsLeft: box('.panel-cards').left,
      devLeft: box('.dev-panel').left,
    };
  });
}
