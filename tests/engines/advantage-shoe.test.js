'use strict';
// The advantage engine's interface, its shoe composition, game rules, hand
// valuation and the dealer's drawing rule.
const { describe, test } = require('node:test');
const assert = require('node:assert/strict');
const { loadEngine } = require('../support/documents');

const context = loadEngine('advantage-engine');
const advantage = context.QuorvelAdvantage;

// Records made inside the engine's context carry that context's prototypes;
// compare their content.
const plain = (value) => JSON.parse(JSON.stringify(value));

const CARD_ORDER = ['2', '3', '4', '5', '6', '7', '8', '9', '10', 'A'];

describe('interface', () => {
  test('publishes one frozen object with its members in order and no version', () => {
    assert.deepEqual(Object.keys(context).filter((name) => name !== 'console'), ['QuorvelAdvantage']);
    assert.deepEqual(Object.keys(advantage), [
      'remainingShoe', 'getGameRules', 'handValue', 'dealerMustHit', 'dealerOutcomes',
      'dealerOutcomesFromUpcard', 'standEV', 'hitEV', 'doubleEV', 'splitEV', 'sequentialSplitEV',
      'splitHandHitOutcomes', 'splitHandDecisionEV', 'splitHandActionOutcomes', 'bestSplitHandEV',
      'getHitEVCacheSize',
    ]);
    assert.ok(Object.isFrozen(advantage));
    assert.equal('version' in advantage, false);
    for (const name of Object.keys(advantage)) assert.equal(typeof advantage[name], 'function', name);
  });
});

describe('remainingShoe', () => {
  test('a full shoe per deck count', () => {
    // [decks, count of each non-ten rank, count of "10", total]
    const cases = [
      [1, 4, 16, 52],
      [2, 8, 32, 104],
      [6, 24, 96, 312],
      [8, 32, 128, 416],
    ];
    for (const [decks, other, tens, total] of cases) {
      const shoe = advantage.remainingShoe(decks, {});
      const expected = {};
      for (const rank of CARD_ORDER) expected[rank] = rank === '10' ? tens : other;
      assert.deepEqual(plain(shoe.ranks), expected, `${decks} decks`);
      assert.deepEqual(Object.keys(shoe.ranks), CARD_ORDER, `${decks} decks: rank order`);
      assert.equal(shoe.totalCards, total, `${decks} decks: total`);
      assert.equal(shoe.decksRemaining, decks, `${decks} decks: decks remaining`);
    }
  });

  test('takes the tallies off, ignores other keys and counts a missing rank as none seen', () => {
    const shoe = advantage.remainingShoe(1, { 2: 1, 10: 5, A: 3, J: 4, foo: 99 });
    assert.deepEqual(plain(shoe.ranks), { 2: 3, 3: 4, 4: 4, 5: 4, 6: 4, 7: 4, 8: 4, 9: 4, 10: 11, A: 1 });
    assert.equal(shoe.totalCards, 43);
    assert.equal(shoe.decksRemaining, 43 / 52);
  });

  test('every tally at its maximum empties the shoe', () => {
    const tallies = {};
    for (const rank of CARD_ORDER) tallies[rank] = rank === '10' ? 16 : 4;
    const shoe = advantage.remainingShoe(1, tallies);
    assert.equal(shoe.totalCards, 0);
    assert.equal(shoe.decksRemaining, 0);
    for (const rank of CARD_ORDER) assert.equal(shoe.ranks[rank], 0, rank);
  });

  test('refuses a bad deck count or tally with the first failing rank', () => {
    // [decks, tallies, message]
    const cases = [
      [0, {}, 'Invalid number of decks'],
      [-1, {}, 'Invalid number of decks'],
      [1.5, {}, 'Invalid number of decks'],
      ['6', {}, 'Invalid number of decks'],
      [undefined, {}, 'Invalid number of decks'],
      [0, { A: 99 }, 'Invalid number of decks'],
      [1, { A: 5 }, 'Invalid card count for A'],
      [1, { 10: 17 }, 'Invalid card count for 10'],
      [1, { 5: -1 }, 'Invalid card count for 5'],
      [1, { 7: 1.5 }, 'Invalid card count for 7'],
      [1, { 3: '1' }, 'Invalid card count for 3'],
      [1, { 9: null }, 'Invalid card count for 9'],
      [1, { A: 5, 4: 5, 9: -1 }, 'Invalid card count for 4'],
      [8, { A: 33 }, 'Invalid card count for A'],
    ];
    for (const [decks, tallies, message] of cases) {
      assert.throws(() => advantage.remainingShoe(decks, tallies), { message },
        `remainingShoe(${decks}, ${JSON.stringify(tallies)})`);
    }
    assert.doesNotThrow(() => advantage.remainingShoe(8, { A: 32, 10: 128 }));
  });

  test('leaves the tallies unchanged', () => {
    const tallies = Object.freeze({ 2: 1, A: 2 });
    advantage.remainingShoe(1, tallies);
    assert.deepEqual(tallies, { 2: 1, A: 2 });
  });
});

describe('getGameRules', () => {
  test('builds the rules record of each ruleset', () => {
    // [ruleset, dealerHitsSoft17, europeanNoHoleCard]
    const cases = [
      ['s17', false, false],
      ['h17', true, false],
      ['enhc_s17', false, true],
      ['enhc_h17', true, true],
    ];
    for (const [ruleset, hitsSoft17, noHoleCard] of cases) {
      const rules = advantage.getGameRules({ ruleset, numDecks: 6, dasAllowed: true });
      assert.deepEqual(plain(rules), {
        decks: 6,
        dealerHitsSoft17: hitsSoft17,
        europeanNoHoleCard: noHoleCard,
        blackjackCheckedNoBJ: false,
        blackjackPayout: 1.5,
        surrender: false,
        doubleAnyTwo: true,
        doubleAfterSplit: true,
        maxSplitHands: 4,
        resplitAces: false,
        oneCardToSplitAces: true,
      }, ruleset);
    }
  });

  test('copies the deck count and double-after-split setting without checking them', () => {
    const rules = advantage.getGameRules({ ruleset: 'h17', numDecks: 'eight', dasAllowed: 'no' });
    assert.equal(rules.decks, 'eight');
    assert.equal(rules.doubleAfterSplit, 'no');
    const first = advantage.getGameRules({ ruleset: 's17', numDecks: 1, dasAllowed: false });
    const second = advantage.getGameRules({ ruleset: 's17', numDecks: 1, dasAllowed: false });
    assert.notEqual(first, second, 'a new record each call');
  });

  test('refuses any other ruleset key', () => {
    for (const ruleset of ['H17', 'S17', '', 'enhc', undefined, null]) {
      assert.throws(() => advantage.getGameRules({ ruleset, numDecks: 6, dasAllowed: true }),
        { message: 'Unsupported casino ruleset' }, `ruleset ${JSON.stringify(ruleset)}`);
    }
  });
});

describe('handValue', () => {
  test('totals, softness and bust', () => {
    // [cards, total, soft, bust]
    const cases = [
      [[], 0, false, false],
      [['A'], 11, true, false],
      [['A', 'A'], 12, true, false],
      [['A', 'A', '9'], 21, true, false],
      [['A', '6'], 17, true, false],
      [['A', '6', '10'], 17, false, false],
      [['A', '10'], 21, true, false],
      [['A', '5', '5'], 21, true, false],
      [['10', '6', '9'], 25, false, true],
      [['10', '10', '5'], 25, false, true],
      [['10', '10', 'A'], 21, false, false],
      [['A', 'A', 'A', 'A', '10', '10'], 24, false, true],
      [['2', '3', '4', '5', '6'], 20, false, false],
    ];
    for (const [cards, total, soft, bust] of cases) {
      assert.deepEqual(plain(advantage.handValue(cards)), { total, soft, bust }, cards.join(','));
    }
  });
});

describe('dealerMustHit', () => {
  test('draws below 17 and on soft 17 only when the dealer hits soft 17', () => {
    // [cards, must hit under S17, must hit under H17]
    const cases = [
      [['10', '6'], true, true],
      [['A', '6'], false, true],
      [['A', '5', 'A'], false, true],
      [['10', '7'], false, false],
      [['A', '6', '10'], false, false],
      [['10', '8'], false, false],
      [['A', '7'], false, false],
      [['2'], true, true],
      [['10', '6', '9'], false, false],
    ];
    for (const [cards, underS17, underH17] of cases) {
      assert.equal(advantage.dealerMustHit(cards, { dealerHitsSoft17: false }), underS17, `${cards} S17`);
      assert.equal(advantage.dealerMustHit(cards, { dealerHitsSoft17: true }), underH17, `${cards} H17`);
      assert.equal(advantage.dealerMustHit(cards, {}), underS17, `${cards} flag missing`);
    }
  });
});
