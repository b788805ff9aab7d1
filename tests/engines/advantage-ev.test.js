'use strict';
// Expected values of standing, hitting, doubling and splitting.
const { describe, test } = require('node:test');
const assert = require('node:assert/strict');
const { loadEngine } = require('../support/documents');

const plain = (value) => JSON.parse(JSON.stringify(value));

function shoeOf(ranks) {
  let totalCards = 0;
  for (const rank of Object.keys(ranks)) totalCards += ranks[rank];
  return { ranks, totalCards };
}

function deepFreeze(value) {
  if (value && typeof value === 'object') {
    for (const key of Object.keys(value)) deepFreeze(value[key]);
    Object.freeze(value);
  }
  return value;
}

function assertNear(actual, expected, message) {
  assert.ok(Math.abs(actual - expected) < 1e-12, `${message}: ${actual}, expected ${expected}`);
}

const advantage = loadEngine('advantage-engine').QuorvelAdvantage;

const DEALER_18 = Object.freeze({ 18: 1 });
const DEALER_20 = Object.freeze({ 20: 1 });
// Against an even chance of a dealer 18 and a dealer bust, standing is worth
// 0 below 18, 0.5 on 18 and 1 on 19 to 21.
const DEALER_18_OR_BUST = Object.freeze({ 18: 0.5, bust: 0.5 });

describe('standEV', () => {
  test('pays each dealer result', () => {
    const spread = { 17: 0.25, 18: 0.25, 19: 0.25, bust: 0.25 };
    const natural = { 20: 0.9, blackjack: 0.1 };
    // [player cards, dealer record, rules, expected]
    const cases = [
      [['10', '8'], spread, undefined, 0.25],
      [['10', '7'], spread, undefined, -0.25],
      [['10', '9'], spread, undefined, 0.75],
      [['10', '6'], spread, undefined, -0.5],
      [['A', '10'], natural, undefined, 1.35],
      [['A', '10'], natural, { blackjackPayout: 1.2 }, 1.08],
      [['A', '10'], natural, {}, 1.35],
      // A natural pushes a dealer blackjack and is paid against a dealer bust.
      [['10', 'A'], { blackjack: 0.5, bust: 0.5 }, undefined, 0.75],
      // Three cards to 21 are no natural.
      [['A', '5', '5'], natural, undefined, 0.8],
      [['10', '10'], { blackjack: 0.3, 20: 0.7 }, undefined, -0.3],
      // A total short of 17 that an exhausted shoe left is compared the same way.
      [['10', '5'], { 12: 0.5, 20: 0.5 }, undefined, 0],
      [['10', '6', '9'], { bust: 1 }, undefined, -1],
      [['10', '10', '2'], { blackjack: 1 }, { blackjackPayout: 2 }, -1],
    ];
    for (const [cards, dealer, rules, expected] of cases) {
      assertNear(advantage.standEV(cards, dealer, rules), expected,
        `${cards} against ${JSON.stringify(dealer)} ${JSON.stringify(rules)}`);
    }
  });

  test('stands on a two-card 21 of a split hand as a natural', () => {
    assertNear(advantage.standEV(['A', '10'], DEALER_20), 1.5, 'A,10');
  });
});

describe('hitEV and doubleEV', () => {
  test('small shoes worked by hand', () => {
    // 10,2 (12) over one A, one 5 and one 9 against a dealer 19:
    //   A (1/3): 13 stands at -1; hitting: the 5 makes 18 (-1 standing, and
    //            hitting the 9 busts: -1), the 9 busts: -1. Worth -1.
    //   5 (1/3): 17, the same way worth -1.
    //   9 (1/3): 21 stands: +1.
    // Value: -1/3.
    // [player cards, shoe, dealer, expected]
    const cases = [
      [['10', '6'], { 5: 1, 10: 1 }, DEALER_20, 0],
      [['10', '2'], { A: 1, 5: 1, 9: 1 }, { 19: 1 }, -1 / 3],
      // 10,2 against 18 or bust: the A (13) and the 5 (17) are worth 0 either
      // way; the 9 makes 21: 1. Value 1/3.
      [['10', '2'], { A: 1, 5: 1, 9: 1 }, DEALER_18_OR_BUST, 1 / 3],
      // One card left: draw it and stand.
      [['10', '5'], { 4: 1 }, DEALER_20, -1],
      [['10', '5'], { 6: 1 }, DEALER_20, 1],
      // A lone ace draws a ten to a natural, paid 1.5.
      [['A'], { 10: 1 }, DEALER_20, 1.5],
    ];
    for (const [cards, ranks, dealer, expected] of cases) {
      assertNear(advantage.hitEV(cards, shoeOf(ranks), dealer), expected,
        `hitEV ${cards} over ${JSON.stringify(ranks)} against ${JSON.stringify(dealer)}`);
    }
  });

  test('a bust hand is worth -1 without looking at the shoe', () => {
    assert.equal(advantage.hitEV(['10', '6', '9'], undefined, DEALER_20), -1);
    assert.equal(advantage.hitEV(['10', '10', '5'], shoeOf({}), DEALER_20), -1);
  });

  test('doubling takes one card for twice the stake', () => {
    // [player cards, shoe, dealer, expected]
    const cases = [
      [['5', '6'], { 2: 1, 10: 1 }, DEALER_20, 0],
      [['5', '6'], { 10: 3 }, DEALER_20, 2],
      // 10,6 draws a 5 (21: +2) or a 10 (bust: -2), 1 to 3.
      [['10', '6'], { 5: 1, 10: 3 }, DEALER_20, -1],
      [['5', '6'], { 10: 1 }, { blackjack: 1 }, -2],
      // The number of cards held is not checked.
      [['2', '3', '4'], { 10: 1 }, DEALER_18, 2],
    ];
    for (const [cards, ranks, dealer, expected] of cases) {
      assertNear(advantage.doubleEV(cards, shoeOf(ranks), dealer), expected,
        `doubleEV ${cards} over ${JSON.stringify(ranks)} against ${JSON.stringify(dealer)}`);
    }
  });

  test('refuse a missing or empty shoe', () => {
    // [function, player cards, shoe, message]
    const cases = [
      ['hitEV', ['10', '6'], undefined, 'Invalid remaining shoe'],
      ['hitEV', ['10', '6'], { totalCards: 3 }, 'Invalid remaining shoe'],
      ['hitEV', ['10', '6'], shoeOf({ 5: 0 }), 'No cards remaining'],
      ['hitEV', ['10', '6'], { ranks: { 5: -1 }, totalCards: 4 }, 'No cards remaining'],
      ['doubleEV', ['5', '6'], null, 'Invalid remaining shoe'],
      ['doubleEV', ['5', '6'], {}, 'Invalid remaining shoe'],
      ['doubleEV', ['5', '6'], shoeOf({}), 'No cards remaining'],
      ['doubleEV', ['10', '6', '9'], shoeOf({}), 'No cards remaining'],
    ];
    // The shoe is checked before the dealer record is read: without a record
    // the message is the same.
    for (const [name, cards, shoe, message] of cases) {
      for (const dealer of [DEALER_20, undefined]) {
        assert.throws(() => advantage[name](cards, shoe, dealer), { message },
          `${name} ${cards} over ${JSON.stringify(shoe)} against ${JSON.stringify(dealer)}`);
      }
    }
  });

  test('take the card total from the counts, not from totalCards', () => {
    const shoe = { ranks: { 5: 1, 10: 1 }, totalCards: 40 };
    assertNear(advantage.hitEV(['10', '6'], shoe, DEALER_20), 0, 'hitEV');
    assertNear(advantage.doubleEV(['5', '6'], { ranks: { 2: 1, 10: 1 }, totalCards: 0 }, DEALER_20), 0, 'doubleEV');
  });
});

describe('bestSplitHandEV', () => {
  test('the better of standing and hitting', () => {
    // [player cards, shoe, dealer, expected]
    const cases = [
      // Hitting 10,6 draws the 5 (21: +1) or the 10 (bust: -1): 0, above -1.
      [['10', '6'], { 5: 1, 10: 1 }, DEALER_20, 0],
      // Standing on 19 against 18 (+1) beats any hit.
      [['10', '9'], { 2: 1, 10: 1 }, DEALER_18, 1],
      // 21 or more, or an empty shoe: standing.
      [['10', 'A'], { 10: 1 }, DEALER_20, 1.5],
      [['10', '6', '9'], { 5: 1 }, DEALER_20, -1],
      [['10', '6'], {}, DEALER_20, -1],
    ];
    for (const [cards, ranks, dealer, expected] of cases) {
      assertNear(advantage.bestSplitHandEV(cards, shoeOf(ranks), dealer), expected,
        `${cards} over ${JSON.stringify(ranks)} against ${JSON.stringify(dealer)}`);
    }
  });

  test('passes on the failures of hitEV', () => {
    assert.throws(() => advantage.bestSplitHandEV(['10', '6'], undefined, DEALER_20),
      { message: 'Invalid remaining shoe' });
    assert.throws(() => advantage.bestSplitHandEV(['10', '6'], { ranks: { 5: -1 }, totalCards: 0 }, DEALER_20),
      { message: 'No cards remaining' });
  });
});

describe('splitting', () => {
  // 8,8 over one 2 and two 10s against 18 or bust (worth 0 below 18, 0.5 on
  // 18, 1 on 19 to 21):
  //   both standing: first card 2 (1/3): 8,2 (0) and 8,10 (0.5): 0.5.
  //                  first card 10 (2/3): second 2 (1/2): 0.5 + 0 = 0.5;
  //                                       second 10 (1/2): 0.5 + 0.5 = 1.
  //                  1/3 x 0.5 + 2/3 x 0.75 = 2/3.
  //   in turn:       first card 2 (1/3): 8,2 stands at 0 or hits a 10 to 20 (1):
  //                  hits; the second hand gets the last 10: 1 + 0.5 = 1.5.
  //                  first card 10 (2/3): 8,10 stands at 0.5 or hits to 20 (1)
  //                  or bust (-1), 0: stands; second hand as above: 0.5 + 0.25.
  //                  1/3 x 1.5 + 2/3 x 0.75 = 1.
  const PAIR_SHOE = Object.freeze({ 2: 1, 10: 2 });

  test('both hands standing on their second card', () => {
    // [pair, shoe, dealer, expected]
    const cases = [
      [['8', '8'], { 2: 1, 10: 1 }, DEALER_18, -1],
      [['8', '8'], PAIR_SHOE, DEALER_18_OR_BUST, 2 / 3],
      // Two aces each drawing a ten stand on naturals: 1.5 each.
      [['A', 'A'], { 10: 2 }, DEALER_20, 3],
    ];
    for (const [pair, ranks, dealer, expected] of cases) {
      assertNear(advantage.splitEV(pair, shoeOf(ranks), dealer), expected,
        `splitEV ${pair} over ${JSON.stringify(ranks)} against ${JSON.stringify(dealer)}`);
    }
  });

  test('hands played in turn with one look-ahead card for the first', () => {
    assertNear(advantage.sequentialSplitEV(['8', '8'], shoeOf(PAIR_SHOE), DEALER_18_OR_BUST), 1, '8,8');
    // 10,10: each hand stands on 20 against 18.
    assertNear(advantage.sequentialSplitEV(['10', '10'], shoeOf({ 10: 2 }), DEALER_18), 2, '10,10');
  });

  test('refuse what cannot be split', () => {
    const one = shoeOf({ 10: 1 });
    const two = shoeOf({ 2: 1, 10: 1 });
    // [function, pair, shoe, message]
    const cases = [
      ['splitEV', ['8', '9'], two, 'Split requires a pair of equal ranks'],
      ['splitEV', ['8', '8', '8'], two, 'Split requires a pair of equal ranks'],
      ['splitEV', ['8'], undefined, 'Split requires a pair of equal ranks'],
      ['splitEV', '88', two, 'Split requires a pair of equal ranks'],
      ['splitEV', ['8', '8'], undefined, 'Invalid remaining shoe'],
      ['splitEV', ['8', '8'], { totalCards: 2 }, 'Invalid remaining shoe'],
      ['splitEV', ['8', '8'], one, 'At least two cards are required'],
      ['splitEV', ['8', '8'], shoeOf({}), 'At least two cards are required'],
      ['sequentialSplitEV', ['8', '9'], two, 'Split requires a pair of equal ranks'],
      ['sequentialSplitEV', ['8', '8'], null, 'Invalid remaining shoe'],
      ['sequentialSplitEV', ['8', '8'], one, 'At least two cards are required to split'],
      // 8,2 hits the ten to 20, and nothing is left for the second hand.
      ['sequentialSplitEV', ['8', '8'], two, 'No cards remain for the second split hand'],
    ];
    for (const [name, pair, shoe, message] of cases) {
      assert.throws(() => advantage[name](pair, shoe, DEALER_18), { message },
        `${name} ${JSON.stringify(pair)} over ${JSON.stringify(shoe)}`);
    }
  });
});

describe('split hand steps', () => {
  test('splitHandHitOutcomes lists each card with its probability and shoe', () => {
    const shoe = { ranks: { 2: 1, 5: 0, 10: 3 }, totalCards: 4 };
    assert.deepEqual(plain(advantage.splitHandHitOutcomes(['8'], shoe)), [
      { probability: 0.25, playerCards: ['8', '2'], remainingShoe: { ranks: { 2: 0, 5: 0, 10: 3 }, totalCards: 3 } },
      { probability: 0.75, playerCards: ['8', '10'], remainingShoe: { ranks: { 2: 1, 5: 0, 10: 2 }, totalCards: 3 } },
    ]);
    assert.deepEqual(plain(advantage.splitHandHitOutcomes(['8'], shoeOf({ 2: 0 }))), []);
    assert.throws(() => advantage.splitHandHitOutcomes(['8'], undefined), { message: 'Invalid remaining shoe' });
  });

  test('splitHandDecisionEV hits only when one card is worth strictly more', () => {
    // [cards, shoe, dealer, expected decision]
    const cases = [
      // 8,2 hitting a 10 reaches 20 against 18: 1 beats -1.
      [['8', '2'], { 10: 1 }, DEALER_18, { action: 'Hit', ev: 1 }],
      // 8,10 against 18 or bust: standing 0.5; one card 2 (20: 1) or 10 (bust: -1): 0. Stand.
      [['8', '10'], { 2: 1, 10: 1 }, DEALER_18_OR_BUST, { action: 'Stand', ev: 0.5 }],
      // A tie stands: 10,7 against 18 loses standing (-1); the 10 busts (-1).
      [['10', '7'], { 10: 1 }, DEALER_18, { action: 'Stand', ev: -1 }],
      // 21 or more, or nothing to draw: stand.
      [['A', '10'], { 2: 1 }, DEALER_20, { action: 'Stand', ev: 1.5 }],
      [['8', '2'], {}, DEALER_18, { action: 'Stand', ev: -1 }],
    ];
    for (const [cards, ranks, dealer, expected] of cases) {
      assert.deepEqual(plain(advantage.splitHandDecisionEV(cards, shoeOf(ranks), dealer)), expected,
        `${cards} over ${JSON.stringify(ranks)} against ${JSON.stringify(dealer)}`);
    }
    assert.throws(() => advantage.splitHandDecisionEV(['8', '2'], undefined, DEALER_18),
      { message: 'Invalid remaining shoe' });
  });

  test('splitHandActionOutcomes gives the branches of standing and of one hit', () => {
    const shoe = shoeOf({ 2: 1, 10: 1 });
    const stand = advantage.splitHandActionOutcomes(['8', '10'], shoe, 'Stand', DEALER_18_OR_BUST);
    assert.equal(stand.length, 1);
    assert.equal(stand[0].probability, 1);
    assert.equal(stand[0].ev, 0.5);
    assert.equal(stand[0].remainingShoe, shoe, 'standing leaves the shoe given');
    assert.deepEqual(plain(advantage.splitHandActionOutcomes(['8', '10'], shoe, 'Hit', DEALER_18_OR_BUST)), [
      { probability: 0.5, ev: 1, remainingShoe: { ranks: { 2: 0, 10: 1 }, totalCards: 1 } },
      { probability: 0.5, ev: -1, remainingShoe: { ranks: { 2: 1, 10: 0 }, totalCards: 1 } },
    ]);
    for (const action of ['Double', 'hit', '', undefined]) {
      assert.throws(() => advantage.splitHandActionOutcomes(['8', '10'], shoe, action, DEALER_18),
        { message: 'Unsupported split hand action: ' + action }, `action ${action}`);
    }
    assert.throws(() => advantage.splitHandActionOutcomes(['8', '10'], null, 'Hit', DEALER_18),
      { message: 'Invalid remaining shoe' });
  });

  test('splitHandActionOutcomes reports its own failures before it reads the dealer record', () => {
    const shoe = shoeOf({ 2: 1, 10: 1 });
    for (const dealer of [undefined, null]) {
      for (const action of ['Double', 'hit', undefined]) {
        assert.throws(() => advantage.splitHandActionOutcomes(['8', '10'], shoe, action, dealer),
          { message: 'Unsupported split hand action: ' + action }, `action ${action}, dealer ${dealer}`);
      }
      assert.throws(() => advantage.splitHandActionOutcomes(['8', '10'], undefined, 'Hit', dealer),
        { message: 'Invalid remaining shoe' }, `dealer ${dealer}`);
      // Nothing to draw: no branch to value, so no record is needed.
      assert.deepEqual(plain(advantage.splitHandActionOutcomes(['8', '10'], shoeOf({ 2: 0, 10: 0 }), 'Hit', dealer)), []);
    }
  });
});

describe('a full shoe', () => {
  test('values keep their known order for a few standard hands', () => {
    const rules = advantage.getGameRules({ ruleset: 's17', numDecks: 6, dasAllowed: true });
    const valueOf = (cards, upcard) => {
      const tallies = {};
      for (const card of cards.concat(upcard)) tallies[card] = (tallies[card] || 0) + 1;
      const shoe = advantage.remainingShoe(6, tallies);
      const dealer = advantage.dealerOutcomesFromUpcard(upcard, shoe, rules);
      return {
        stand: advantage.standEV(cards, dealer, rules),
        hit: advantage.hitEV(cards, shoe, dealer, rules),
        double: advantage.doubleEV(cards, shoe, dealer, rules),
        split: cards[0] === cards[1] ? advantage.splitEV(cards, shoe, dealer, rules) : null,
      };
    };
    const eleven = valueOf(['6', '5'], '6');
    assert.ok(eleven.double > eleven.hit && eleven.hit > eleven.stand, '11 against 6 doubles');
    const twenty = valueOf(['10', '10'], '6');
    assert.ok(twenty.stand > twenty.hit && twenty.stand > twenty.split, '20 against 6 stands');
    const sixteen = valueOf(['10', '6'], '10');
    assert.ok(sixteen.stand < 0 && sixteen.hit < 0, '16 against 10 loses either way');
    const eights = valueOf(['8', '8'], '7');
    assert.ok(eights.split > eights.hit && eights.split > eights.stand, '8,8 against 7 splits');
    // A natural against a 10 pushes only the dealer's ace in the hole: 23 of
    // the 309 cards left.
    assertNear(valueOf(['A', '10'], '10').stand, 1.5 * (286 / 309), 'A,10 against 10');
    assert.equal(valueOf(['A', '10'], '6').stand, 1.5, 'A,10 against 6');
  });
});

describe('inputs', () => {
  test('no function changes the cards, shoe, dealer record or rules it is given', () => {
    const shoe = deepFreeze(shoeOf({ 2: 2, 5: 1, 9: 1, 10: 3, A: 1 }));
    const dealer = deepFreeze({ 17: 0.2, 18: 0.2, 20: 0.2, blackjack: 0.1, bust: 0.3 });
    const rules = deepFreeze({ blackjackPayout: 1.5, dealerHitsSoft17: true });
    const cards = deepFreeze(['8', '8']);
    const before = plain({ shoe, dealer, rules, cards });
    advantage.standEV(cards, dealer, rules);
    advantage.hitEV(cards, shoe, dealer, rules);
    advantage.doubleEV(cards, shoe, dealer, rules);
    advantage.splitEV(cards, shoe, dealer, rules);
    advantage.sequentialSplitEV(cards, shoe, dealer, rules);
    advantage.splitHandHitOutcomes(cards, shoe);
    advantage.splitHandDecisionEV(cards, shoe, dealer, rules);
    advantage.splitHandActionOutcomes(cards, shoe, 'Hit', dealer, rules);
    advantage.bestSplitHandEV(cards, shoe, dealer, rules);
    assert.deepEqual(plain({ shoe, dealer, rules, cards }), before);
  });
});
