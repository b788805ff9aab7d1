'use strict';
// Distribution of the dealer's final result from the remaining shoe.
const { describe, test } = require('node:test');
const assert = require('node:assert/strict');
const { loadEngine } = require('../support/documents');

const advantage = loadEngine('advantage-engine').QuorvelAdvantage;

const plain = (value) => JSON.parse(JSON.stringify(value));
const CARD_ORDER = ['2', '3', '4', '5', '6', '7', '8', '9', '10', 'A'];
const STANDARD = ['17', '18', '19', '20', '21', 'blackjack', 'bust'];
const S17 = Object.freeze({ dealerHitsSoft17: false });
const H17 = Object.freeze({ dealerHitsSoft17: true });

function shoeOf(ranks) {
  let totalCards = 0;
  for (const rank of Object.keys(ranks)) totalCards += ranks[rank];
  return { ranks, totalCards };
}

// A record of the seven standard outcomes, zeros filled in.
function outcomes(entries) {
  const record = {};
  for (const key of STANDARD) record[key] = 0;
  return Object.assign(record, entries);
}

function deepFreeze(value) {
  if (value && typeof value === 'object') {
    for (const key of Object.keys(value)) deepFreeze(value[key]);
    Object.freeze(value);
  }
  return value;
}

function assertClose(actual, expected, message) {
  assert.deepEqual(Object.keys(actual), Object.keys(expected), `${message}: keys`);
  for (const key of Object.keys(expected)) {
    assert.ok(Math.abs(actual[key] - expected[key]) < 1e-12,
      `${message}: ${key} is ${actual[key]}, expected ${expected[key]}`);
  }
}

// The drawing walk written the plain way, over card lists and a new shoe per
// draw, visiting sequences in the same order: the engine must give the same
// bits.
function plainWalk(dealerCards, shoe, hitsSoft17) {
  const result = outcomes({});
  const value = (cards) => {
    let total = 0;
    let aces = 0;
    for (const card of cards) {
      total += card === 'A' ? 1 : Number(card);
      if (card === 'A') aces += 1;
    }
    const soft = aces > 0 && total + 10 <= 21;
    return { total: soft ? total + 10 : total, soft };
  };
  const explore = (cards, ranks, left, probability) => {
    const { total, soft } = value(cards);
    if (total > 21) {
      result.bust += probability;
    } else if (cards.length === 2 && total === 21) {
      result.blackjack += probability;
    } else if (left === 0 || total > 17 || (total === 17 && !(soft && hitsSoft17))) {
      result[total] = (result[total] || 0) + probability;
    } else {
      for (const rank of Object.keys(ranks)) {
        if (ranks[rank] > 0) {
          explore(cards.concat(rank), { ...ranks, [rank]: ranks[rank] - 1 }, left - 1,
            probability * ranks[rank] / left);
        }
      }
    }
  };
  explore(dealerCards, shoe.ranks, shoe.totalCards, 1);
  return result;
}

describe('dealerOutcomes', () => {
  test('small shoes worked by hand', () => {
    // [dealer cards, shoe, rules, expected record]
    const cases = [
      [['10'], { 6: 1, 10: 1 }, S17, outcomes({ 20: 0.5, bust: 0.5 })],
      [['10'], { 9: 1, A: 1 }, S17, outcomes({ 19: 0.5, blackjack: 0.5 })],
      [['A', '10'], { 2: 3, 5: 1 }, S17, outcomes({ blackjack: 1 })],
      [['A', '10'], {}, H17, outcomes({ blackjack: 1 })],
      [['A', '5', '5'], { 2: 1 }, S17, outcomes({ 21: 1 })],
      [['10', '6', '9'], {}, S17, outcomes({ bust: 1 })],
      [['A', '6'], { 4: 1 }, S17, outcomes({ 17: 1 })],
      // Under H17 the soft 17 draws: A,6,4 is a soft 21, A,6,10 a hard 17.
      [['A', '6'], { 4: 1 }, H17, outcomes({ 21: 1 })],
      [['A', '6'], { 10: 1 }, H17, outcomes({ 17: 1 })],
      // With only a "2" left the dealer's 12 cannot be completed.
      [['10'], { 2: 1 }, S17, { 12: 1, ...outcomes({}) }],
      [['10'], {}, S17, { 10: 1, ...outcomes({}) }],
      // 10 draws the ace (blackjack) or the 2, then the ace: 13 and nothing left.
      [['10'], { 2: 1, A: 1 }, S17, { 13: 0.5, ...outcomes({ blackjack: 0.5 }) }],
    ];
    for (const [cards, ranks, rules, expected] of cases) {
      const result = plain(advantage.dealerOutcomes(cards, shoeOf(ranks), rules));
      assertClose(result, expected, `${cards} over ${JSON.stringify(ranks)} ${rules.dealerHitsSoft17 ? 'H17' : 'S17'}`);
    }
  });

  test('gives the same bits as the plain walk', () => {
    const shoes = [
      advantage.remainingShoe(1, {}),
      advantage.remainingShoe(1, { 10: 9, 5: 2, A: 1 }),
      advantage.remainingShoe(2, { 2: 6, 3: 7, 4: 8, 6: 1 }),
      shoeOf({ A: 3, 2: 2, 6: 1 }),
    ];
    const hands = [['2'], ['6'], ['A'], ['10'], ['A', '5'], ['3', '2'], ['A', '6']];
    for (const [index, shoe] of shoes.entries()) {
      for (const cards of hands) {
        for (const rules of [S17, H17]) {
          const engine = plain(advantage.dealerOutcomes(cards, shoe, rules));
          const reference = plainWalk(cards, shoe, rules.dealerHitsSoft17);
          for (const key of Object.keys(reference)) {
            assert.ok(Object.is(engine[key], reference[key]),
              `shoe ${index}, ${cards}, H17 ${rules.dealerHitsSoft17}: ${key} ${engine[key]} vs ${reference[key]}`);
          }
          assert.deepEqual(Object.keys(engine).sort(), Object.keys(reference).sort());
        }
      }
    }
  });

  test('refuses bad input in the documented order', () => {
    const good = shoeOf({ 2: 1, 10: 1 });
    // [dealer cards, shoe, message]
    const cases = [
      [[], good, 'Dealer cards are required'],
      ['10', good, 'Dealer cards are required'],
      [undefined, good, 'Dealer cards are required'],
      [[], { ranks: { 2: -1 }, totalCards: 5 }, 'Dealer cards are required'],
      [['10'], { ranks: { 2: 1, 10: 1 }, totalCards: 3 }, 'Shoe total does not match rank counts'],
      [['10'], { ranks: { 2: 1 }, totalCards: '1' }, 'Shoe total does not match rank counts'],
      [['10'], { ranks: { 2: 1.5, 3: -1 }, totalCards: 3 }, 'Shoe total does not match rank counts'],
      [['10'], { ranks: { 2: 1.5, 3: 0.5 }, totalCards: 2 }, 'Invalid remaining card quantity'],
      [['10'], { ranks: { 2: 3, 3: -1 }, totalCards: 2 }, 'Invalid remaining card quantity'],
    ];
    for (const [cards, shoe, message] of cases) {
      assert.throws(() => advantage.dealerOutcomes(cards, shoe, S17), { message },
        `${JSON.stringify(cards)} over ${JSON.stringify(shoe)}`);
    }
  });
});

describe('dealerOutcomesFromUpcard', () => {
  test('a fixture shoe worked by hand under both soft-17 rules', () => {
    // Up-card 6 over one A, one 5 and two 10s (4 cards).
    //   hole A (1/4):  soft 17. S17 stands: 17.
    //                  H17 draws from {5,10,10}: the 5 (1/3) makes hard 12, which
    //                  must take a 10: bust; a 10 (2/3) makes hard 17.
    //   hole 5 (1/4):  11 draws from {A,10,10}: A (1/3) gives 12, then a 10:
    //                  bust; a 10 (2/3) gives 21.
    //   hole 10 (1/2): 16 draws from {A,5,10}, each 1/3: 17, 21, bust.
    // S17: 17 = 1/4 + 1/6 = 5/12, 21 = 1/6 + 1/6 = 1/3, bust = 1/12 + 1/6 = 1/4.
    // H17: 17 = 1/6 + 1/6 = 1/3,  21 = 1/3, bust = 1/12 + 1/12 + 1/6 = 1/3.
    const shoe = shoeOf({ 5: 1, 10: 2, A: 1 });
    assertClose(plain(advantage.dealerOutcomesFromUpcard('6', shoe, S17)),
      outcomes({ 17: 5 / 12, 21: 1 / 3, bust: 1 / 4 }), 'S17');
    assertClose(plain(advantage.dealerOutcomesFromUpcard('6', shoe, H17)),
      outcomes({ 17: 1 / 3, 21: 1 / 3, bust: 1 / 3 }), 'H17');
  });

  test('a full shoe sums to 1 under every up-card and both soft-17 rules', () => {
    for (const decks of [1, 8]) {
      for (const upcard of CARD_ORDER) {
        for (const rules of [S17, H17]) {
          const label = `${decks} decks, up-card ${upcard}, H17 ${rules.dealerHitsSoft17}`;
          const shoe = advantage.remainingShoe(decks, { [upcard]: 1 });
          const result = plain(advantage.dealerOutcomesFromUpcard(upcard, shoe, rules));
          assert.deepEqual(Object.keys(result), STANDARD, label);
          let sum = 0;
          for (const key of STANDARD) {
            assert.ok(result[key] >= 0 && result[key] <= 1, `${label}: ${key}`);
            sum += result[key];
          }
          assert.ok(Math.abs(sum - 1) < 1e-12, `${label}: sum ${sum}`);
          const blackjack = upcard === 'A' ? shoe.ranks['10'] / shoe.totalCards
            : upcard === '10' ? shoe.ranks.A / shoe.totalCards : 0;
          assert.ok(Math.abs(result.blackjack - blackjack) < 1e-15, `${label}: blackjack ${result.blackjack}`);
        }
      }
    }
  });

  test('hitting soft 17 moves weight off 17 only where a soft 17 can arise', () => {
    const shoe = advantage.remainingShoe(8, { 6: 1 });
    const s17 = advantage.dealerOutcomesFromUpcard('6', shoe, S17);
    const h17 = advantage.dealerOutcomesFromUpcard('6', shoe, H17);
    assert.ok(h17['17'] < s17['17'] && h17.bust > s17.bust, 'up-card 6');
    const tenShoe = advantage.remainingShoe(8, { 10: 1 });
    assert.deepEqual(plain(advantage.dealerOutcomesFromUpcard('10', tenShoe, H17)),
      plain(advantage.dealerOutcomesFromUpcard('10', tenShoe, S17)), 'a 10 up never holds a soft 17');
  });

  test('with the hole card checked the dealer has no blackjack', () => {
    const checked = { blackjackCheckedNoBJ: true, europeanNoHoleCard: false };
    // [up-card, shoe, rules, expected]
    const cases = [
      ['10', { 9: 1, A: 1 }, {}, outcomes({ 19: 0.5, blackjack: 0.5 })],
      ['10', { 9: 1, A: 1 }, checked, outcomes({ 19: 1 })],
      // The 9 is the hole card; the ace it was not may still be drawn later:
      // A,9 = soft 20 stands.
      ['A', { 9: 1, 10: 2 }, checked, outcomes({ 20: 1 })],
      // Hole 6 (the only card that is not a ten): A,6 draws a 10: hard 17.
      ['A', { 6: 1, 10: 3 }, checked, outcomes({ 17: 1 })],
    ];
    for (const [upcard, ranks, rules, expected] of cases) {
      assertClose(plain(advantage.dealerOutcomesFromUpcard(upcard, shoeOf(ranks), rules)), expected,
        `${upcard} over ${JSON.stringify(ranks)} ${JSON.stringify(rules)}`);
    }
    const shoe = advantage.remainingShoe(6, { A: 1 });
    const result = advantage.dealerOutcomesFromUpcard('A', shoe, checked);
    let sum = 0;
    for (const key of STANDARD) sum += result[key];
    assert.equal(result.blackjack, 0);
    assert.ok(Math.abs(sum - 1) < 1e-12, `6 decks, up-card A, checked: sum ${sum}`);
  });

  test('drops the totals an exhausted shoe leaves short of 17', () => {
    // 10,2 = 12 then the 3: 15 and nothing left; 10,3 = 13 then the 2: 15.
    const result = plain(advantage.dealerOutcomesFromUpcard('10', shoeOf({ 2: 1, 3: 1 }), S17));
    assert.deepEqual(result, outcomes({}));
    // 9,2 = 11 draws the 10 (21); 9,10 = 19 stands.
    const partial = plain(advantage.dealerOutcomesFromUpcard('9', shoeOf({ 2: 1, 10: 1, 3: 0 }), S17));
    assertClose(partial, outcomes({ 19: 0.5, 21: 0.5 }), 'up-card 9');
    // 5,2 = 7 draws the 3 (10) and runs out: dropped; 5,3 = 8 draws the 2: dropped.
    const short = plain(advantage.dealerOutcomesFromUpcard('5', shoeOf({ 2: 1, 3: 1 }), S17));
    assert.equal(STANDARD.reduce((sum, key) => sum + short[key], 0), 0);
  });

  test('refuses bad input in the documented order', () => {
    const good = shoeOf({ 2: 1, 10: 1 });
    const checked = { blackjackCheckedNoBJ: true };
    const checkedNoHole = { blackjackCheckedNoBJ: true, europeanNoHoleCard: true };
    // [up-card, shoe, rules, message]
    const cases = [
      ['', good, S17, 'Upcard and remaining shoe are required'],
      [undefined, good, S17, 'Upcard and remaining shoe are required'],
      ['10', undefined, S17, 'Upcard and remaining shoe are required'],
      ['10', { totalCards: 2 }, S17, 'Upcard and remaining shoe are required'],
      ['', { ranks: { 2: 1 }, totalCards: 5 }, S17, 'Upcard and remaining shoe are required'],
      ['10', { ranks: { 2: 1, 10: 1 }, totalCards: 3 }, S17, 'Invalid remaining shoe'],
      ['10', { ranks: {}, totalCards: 0 }, S17, 'Invalid remaining shoe'],
      ['10', { ranks: { 2: 0 }, totalCards: 0 }, checkedNoHole, 'Invalid remaining shoe'],
      ['10', { ranks: { 2: 1, 3: -1 }, totalCards: 0 }, S17, 'Invalid remaining shoe'],
      ['7', good, checkedNoHole, 'Blackjack check cannot be applied to ENHC rules'],
      ['A', { ranks: { 10: 3 }, totalCards: 3 }, checkedNoHole, 'Blackjack check cannot be applied to ENHC rules'],
      ['A', { ranks: { 10: 3 }, totalCards: 3 }, checked, 'No eligible dealer second cards'],
      ['10', { ranks: { A: 2, 9: 0 }, totalCards: 2 }, checked, 'No eligible dealer second cards'],
      // The inner enumeration's own check passes out unchanged.
      ['10', { ranks: { 2: 1.5, 3: 0.5 }, totalCards: 2 }, S17, 'Invalid remaining card quantity'],
    ];
    for (const [upcard, shoe, rules, message] of cases) {
      assert.throws(() => advantage.dealerOutcomesFromUpcard(upcard, shoe, rules), { message },
        `${upcard} over ${JSON.stringify(shoe)} ${JSON.stringify(rules)}`);
    }
  });
});

describe('inputs', () => {
  test('neither the shoe nor the dealer cards change', () => {
    const shoe = deepFreeze(advantage.remainingShoe(1, { 10: 2 }));
    const cards = deepFreeze(['6']);
    const copy = plain(shoe);
    advantage.dealerOutcomes(cards, shoe, H17);
    advantage.dealerOutcomesFromUpcard('6', shoe, H17);
    advantage.dealerOutcomesFromUpcard('A', shoe, { blackjackCheckedNoBJ: true });
    assert.deepEqual(plain(shoe), copy);
    assert.deepEqual(cards, ['6']);
  });
});
