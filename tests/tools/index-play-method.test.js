'use strict';
// The method that derives index-play thresholds (tools/index-plays), on shoes
// small enough to check by hand, with the advantage engine as it ships.
const { describe, test } = require('node:test');
const assert = require('node:assert/strict');
const { loadEngine } = require('../support/documents');
const method = require('../../tools/index-plays/method');

const engine = loadEngine('advantage-engine').QuorvelAdvantage;
const RULESETS = ['s17', 'h17', 'enhc_s17', 'enhc_h17'];

function shoeOf(some) {
  const ranks = {};
  for (const rank of method.CARD_ORDER) ranks[rank] = some[rank] || 0;
  return { ranks, totalCards: method.CARD_ORDER.reduce((sum, rank) => sum + ranks[rank], 0) };
}

function sampleMany(setting, count, seed, gainOf) {
  const random = method.seededRandom(seed);
  const samples = [];
  while (samples.length < count) {
    const decision = method.sampleDecision(random, setting);
    if (decision !== null) samples.push({ trueCount: decision.trueCount, weight: decision.weight, gain: gainOf(decision) });
  }
  return samples;
}

describe('crossing count', () => {
  test('insurance on 2, 3 against an ace with two more cards seen from one deck crosses at 1.690', () => {
    // Worked by hand. Out of the deck: the ace up and the 2 and 3 in hand,
    // Hi-Lo +1 together; 49 cards left: 16 tens, 3 aces, 18 low, 12 neutral.
    // Two more cards seen leave 47, that is 47/52 decks, and insurance is
    // worth 1.5 × tens/47 − 0.5: +1/94 with no ten among the two, −2/94 with
    // one, −5/94 with two.
    //   Running count of the two +1 (a low and a neutral card): true count
    //   2 × 52/47 = 2.213, worth +1/94 = 408/38352.
    //   Running count 0: a low and a high card (18 × 19 = 342 ways) or two
    //   neutral ones (66 ways), the high card a ten 16 times in 19: true count
    //   52/47 = 1.106, worth 1/94 − (342/408)(16/19)(3/94) = −456/38352.
    // The straight line between them crosses zero 456/864 = 19/36 of the way
    // up: 52/47 × 55/36 = 1.6903.
    const setting = {
      decks: 1,
      upcard: 'A',
      hands: [{ cards: ['2', '3'], weight: 1 }],
      depths: [2, 2],
      tcRange: [-2, 4],
    };
    const samples = sampleMany(setting, 4000, 11, (d) => method.playGain(engine, 'insurance', d, 's17'));
    const curve = method.gainCurve(samples, 1);
    assert.deepEqual(curve.map((bin) => Number(bin.trueCount.toFixed(3))), [-1.106, 0, 1.106, 2.213, 3.319]);
    assert.ok(Math.abs(curve[3].gain - 1 / 94) < 1e-12, `running count +1 never holds a ten: ${curve[3].gain}`);
    assert.ok(Math.abs(curve[2].gain + 456 / 38352) < 0.0015, `running count 0: ${curve[2].gain}`);
    const crossing = method.crossingCount(curve);
    assert.equal(crossing.kind, 'crossing');
    assert.ok(Math.abs(crossing.at - (52 / 47) * (55 / 36)) < 0.05, `crossing at ${crossing.at}`);
  });

  test('the true count counts the round\'s own cards', () => {
    // No card seen before the round: only the hand and the up-card count.
    // [hand, up-card, decks, true count]
    const cases = [
      [['2', '3'], 'A', 1, 52 / 49],
      [['10', '6'], '10', 6, -1 * 52 / 309],
      [['6', '5'], 'A', 8, 1 * 52 / 413],
    ];
    for (const [cards, upcard, decks, expected] of cases) {
      const setting = { decks, upcard, hands: [{ cards, weight: 1 }], depths: [0, 0], tcRange: [-1, 1.5] };
      // With nothing seen before the round, any other running count is asked
      // for in vain and the draw is void.
      const random = method.seededRandom(3);
      let decision = null;
      for (let tries = 0; decision === null && tries < 1000; tries += 1) decision = method.sampleDecision(random, setting);
      assert.notEqual(decision, null, `${cards} against ${upcard}: no decision in 1000 draws`);
      assert.ok(Math.abs(decision.trueCount - expected) < 1e-12, `${cards} against ${upcard}: ${decision.trueCount}`);
      assert.equal(decision.shoe.totalCards, decks * 52 - 3);
    }
  });

  test('placed on the last rise from not paying to paying', () => {
    const bins = (...points) => points.map(([trueCount, gain, effective = 100]) => ({ trueCount, gain, effective }));
    // [curve, expected, minimum effective samples]
    const cases = [
      [bins([0, -0.2], [1, -0.1], [2, 0.1]), { kind: 'crossing', at: 1.5 }, 0],
      [bins([0, -0.1], [1, 0.1], [2, -0.05], [3, 0.15]), { kind: 'crossing', at: 2.25 }, 0],
      [bins([0, -0.3], [1, 0], [2, 0.2]), { kind: 'crossing', at: 1 }, 0],
      [bins([0, -0.3], [1, -0.2], [2, 0]), { kind: 'never', upTo: 2 }, 0],
      [bins([-1, 0.1], [0, 0.2]), { kind: 'always', from: -1 }, 0],
      // A thin bin is left out: the rise is read between its neighbours.
      [bins([0, -0.1], [1, 0.5, 5], [2, 0.1]), { kind: 'crossing', at: 1 }, 20],
      [bins([0, -0.1], [1, -0.1], [2, 0.3, 5]), { kind: 'never', upTo: 1 }, 20],
    ];
    for (const [curve, expected, minEffective] of cases) {
      const result = method.crossingCount(curve, minEffective);
      assert.equal(result.kind, expected.kind, JSON.stringify(curve));
      for (const key of Object.keys(expected)) {
        if (key !== 'kind') assert.ok(Math.abs(result[key] - expected[key]) < 1e-12, `${JSON.stringify(curve)}: ${result[key]}`);
      }
    }
  });
});

describe('shoes at a running count', () => {
  const pool = method.without(method.fullShoe(1), ['6', '5', 'A']);

  test('the running counts of n cards seen cover every draw exactly once', () => {
    for (const seen of [0, 1, 5, 30, 49]) {
      let sum = 0;
      for (let count = -seen; count <= seen; count += 1) sum += method.runningCountProbability(pool, seen, count);
      assert.ok(Math.abs(sum - 1) < 1e-9, `${seen} cards: ${sum}`);
    }
    // One card: 18 low, 12 neutral, 19 high of 49.
    assert.ok(Math.abs(method.runningCountProbability(pool, 1, 1) - 18 / 49) < 1e-12);
    assert.ok(Math.abs(method.runningCountProbability(pool, 1, -1) - 19 / 49) < 1e-12);
    assert.equal(method.runningCountProbability(pool, 3, 4), 0);
  });

  test('seen cards hold the asked running count and come out of the shoe', () => {
    const random = method.seededRandom(5);
    for (let k = 0; k < 300; k += 1) {
      const seen = Math.floor(random() * 40);
      const count = Math.floor(random() * 15) - 7;
      const drawn = method.drawSeenCards(random, pool, seen, count);
      if (Math.abs(count) > seen) {
        assert.equal(drawn, null, `${seen} cards cannot count ${count}`);
        continue;
      }
      assert.equal(drawn.cards.length, seen);
      assert.equal(drawn.cards.reduce((sum, card) => sum + method.HILO_TAGS[card], 0), count);
      for (const rank of method.CARD_ORDER) {
        const out = drawn.cards.filter((card) => card === rank).length;
        assert.ok(drawn.left[rank] >= 0, rank);
        assert.equal(drawn.left[rank] + out, pool[rank], `${rank} after drawing ${drawn.cards}`);
      }
    }
  });

  test('weighted samples give each true count the depths it has in a dealt shoe', () => {
    // High counts come mostly deep in the shoe. The mean depth per true-count
    // bin, from weighted samples, against the exact figure over every depth
    // and running count; unweighted samples miss by two cards or more.
    const setting = { decks: 1, upcard: 'A', hands: [{ cards: ['6', '5'], weight: 1 }], depths: [0, 20], tcRange: [-4, 8] };
    const exact = new Map();
    for (let seen = 0; seen <= 20; seen += 1) {
      const decks = method.decksLeft(1, seen + 3);
      for (let count = -seen; count <= seen; count += 1) {
        const probability = method.runningCountProbability(pool, seen, count);
        if (!(probability > 0) || !(method.askedProbability(count, 1, decks, setting.tcRange) > 0)) continue;
        const bin = Math.round((count + 1) / decks);
        const entry = exact.get(bin) || { weight: 0, depth: 0 };
        entry.weight += probability;
        entry.depth += probability * seen;
        exact.set(bin, entry);
      }
    }
    const curve = method.gainCurve(sampleMany(setting, 6000, 7, (d) => 49 - d.shoe.totalCards), 1);
    let compared = 0;
    for (const bin of curve.filter((b) => b.effective >= 100)) {
      const entry = exact.get(Math.round(bin.trueCount));
      const depth = entry.depth / entry.weight;
      assert.ok(Math.abs(bin.gain - depth) < 0.75, `true count ${bin.trueCount.toFixed(2)}: ${bin.gain} cards seen, exactly ${depth}`);
      compared += 1;
    }
    assert.ok(compared >= 10, `${compared} bins compared`);
  });
});

describe('value of a play for one decision', () => {
  // In these two-card shoes the dealer's hole card is one card or the other.
  // Where the dealer peeks, the hole card cannot make a blackjack; without a
  // hole card a blackjack takes the whole stake, doubled or not. The engine
  // keeps the dealer's chances fixed while the player draws.
  // [play, hand, up-card, shoe, gain under s17, h17, enhc_s17, enhc_h17]
  const cases = [
    // Peek: the dealer holds A, 7 (18); the double draws 10 (+2) or 7 (0),
    // the hit 10 (+1) or 7 (stand, 0). Without a hole card a dealer
    // blackjack half the time: double −0.5, hit −0.25.
    ['double', ['6', '5'], 'A', { 10: 1, 7: 1 }, [0.5, 0.5, -0.25, -0.25]],
    // Peek: the dealer holds 10, 7; standing on 16 loses, the hit draws an
    // ace (17, push) or busts: −1 against −0.5. Without a hole card a dealer
    // blackjack half the time: stand −1, hit −0.75.
    ['stand', ['10', '6'], '10', { A: 1, 7: 1 }, [-0.5, -0.5, -0.25, -0.25]],
    // Insurance is the ten share of the unseen cards, whatever the rules.
    ['insurance', ['10', '9'], 'A', { 10: 2, 7: 1 }, [0.5, 0.5, 0.5, 0.5]],
    ['insurance', ['10', '9'], 'A', { 10: 1, 7: 2 }, [0, 0, 0, 0]],
  ];
  for (const [kind, cards, upcard, some, gains] of cases) {
    test(`${kind}, ${cards.join(', ')} against ${upcard} over ${JSON.stringify(some)}`, () => {
      const decision = { cards, upcard, decks: 1, shoe: shoeOf(some) };
      RULESETS.forEach((ruleset, i) => {
        const gain = method.playGain(engine, kind, decision, ruleset);
        assert.ok(Math.abs(gain - gains[i]) < 1e-12, `${ruleset}: ${gain}, expected ${gains[i]}`);
      });
    });
  }

  test('the dealer is taken as having looked for blackjack only where there is a hole card', () => {
    // [ruleset, blackjackCheckedNoBJ, europeanNoHoleCard, dealerHitsSoft17]
    const cases = [
      ['s17', true, false, false],
      ['h17', true, false, true],
      ['enhc_s17', false, true, false],
      ['enhc_h17', false, true, true],
    ];
    for (const [ruleset, checked, noHoleCard, hitsSoft17] of cases) {
      const rules = method.decisionRules(engine, ruleset, 6);
      assert.deepEqual([rules.blackjackCheckedNoBJ, rules.europeanNoHoleCard, rules.dealerHitsSoft17],
        [checked, noHoleCard, hitsSoft17], ruleset);
    }
  });
});

describe('hands a row applies to', () => {
  const counts = method.without(method.fullShoe(1), ['A']);
  // [hard total or null, hands with their ways of being dealt]
  const cases = [
    [11, { '2,9': 16, '3,8': 16, '4,7': 16, '5,6': 16 }],
    [10, { '2,8': 16, '3,7': 16, '4,6': 16 }],
    [16, { '6,10': 64, '7,9': 16 }],
    [15, { '5,10': 64, '6,9': 16, '7,8': 16 }],
  ];
  for (const [total, expected] of cases) {
    test(`hard ${total}: no pair, no ace`, () => {
      const hands = Object.fromEntries(method.twoCardHands(total, counts).map((h) => [h.cards.join(','), h.weight]));
      assert.deepEqual(hands, expected);
    });
  }

  test('every hand: the 55 pairs of ranks, in every way two cards of 51 can be dealt', () => {
    const hands = method.twoCardHands(null, counts);
    assert.equal(hands.length, 55);
    assert.equal(hands.reduce((sum, h) => sum + h.weight, 0), (51 * 50) / 2);
    assert.equal(hands.find((h) => h.cards.join() === 'A,A').weight, 3);
  });
});
