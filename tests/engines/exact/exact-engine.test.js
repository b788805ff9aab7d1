'use strict';
// The exact engine of the EV row and the meter's exact edge, against an
// independent analyzer (fixtures/exact-analyzer.json names it and how its
// numbers were made), under each rule it must honour, and on shoes small
// enough to work out on paper.
const { describe, test, before } = require('node:test');
const assert = require('node:assert/strict');
const fixture = require('../fixtures/exact-analyzer.json');
const { EXACT_MODULE, RANKS, DEFINITIONS, AGREEMENT, fullShoe, assertClose: close } = require('../../support/exact');

const FIXTURE_RULES = {
  's17 das': { ruleset: 's17', dasAllowed: true },
  's17 no das': { ruleset: 's17', dasAllowed: false },
  'h17 das': { ruleset: 'h17', dasAllowed: true },
  'h17 no das': { ruleset: 'h17', dasAllowed: false },
};

let engine;
before(async () => {
  engine = await import(EXACT_MODULE);
});


function minus(shoe, cards) {
  const left = { ...shoe };
  for (const card of cards) left[card] -= 1;
  return left;
}

function dealable(shoe, cards) {
  return RANKS.every((rank) => cards.filter((card) => card === rank).length <= shoe[rank]);
}


describe('agreement with the analyzer, case by case', () => {
  // Each case: a composition under a rule set, every hand, split and round
  // value the analyzer gave for it. Stand, hit and double do not depend on
  // the play after a split; splits and rounds are checked under each of the
  // two definitions against the analyzer's value for that definition.
  for (const entry of fixture.cases) {
    const name = `${entry.composition}, ${entry.rules}`;
    test(name, () => {
      const shoe = fixture.compositions[entry.composition].shoe;
      for (const [postSplit, column] of DEFINITIONS) {
        const rules = engine.exactRules({ ...FIXTURE_RULES[entry.rules], postSplit });
        const solver = engine.createExactSolver().load(shoe, rules);
        if (postSplit === 'optimal') {
          for (const [hand, up, stand, hit, double] of entry.hands) {
            const cards = hand.split(',');
            close(solver.stand(cards, up), stand, AGREEMENT, `stand ${hand} against ${up}`);
            close(solver.hit(cards, up), hit, AGREEMENT, `hit ${hand} against ${up}`);
            if (double !== null) close(solver.double(cards, up), double, AGREEMENT, `double ${hand} against ${up}`);
          }
        }
        for (const row of entry.splits) {
          const [pair, up] = row;
          close(solver.split(pair, up), row[2 + column], AGREEMENT, `split ${pair},${pair} against ${up}, ${postSplit} play`);
        }
        close(solver.round(), entry.round[column], AGREEMENT, `round, ${postSplit} play`);
      }
    });
  }

  test('the fixture covers what it must', () => {
    const compositions = new Set(fixture.cases.map((entry) => entry.composition));
    assert.ok(compositions.size >= 30, `${compositions.size} compositions`);
    for (const decks of [1, 2, 6, 8]) {
      assert.deepEqual(fixture.compositions[decks === 1 ? '1 deck' : `${decks} decks`].shoe, fullShoe(decks));
    }
    const sixDecks = fixture.cases.find((entry) => entry.composition === '6 decks' && entry.rules === 's17 das');
    assert.equal(sixDecks.hands.filter((row) => row[0].split(',').length === 2).length, 550);
    assert.deepEqual(new Set(fixture.cases.map((entry) => entry.rules)), new Set(Object.keys(FIXTURE_RULES)));
  });

  test('optimal play after a split is never worth less than playing the split hands as unsplit ones', () => {
    // The two definitions differ only where the missing pair card tips a
    // decision; the analyzer's own figures say by how much.
    let largest = 0;
    for (const entry of fixture.cases) {
      for (const [pair, up, unsplit, optimal] of entry.splits) {
        assert.ok(optimal >= unsplit - 1e-12, `${entry.composition}, ${entry.rules}: ${pair},${pair} against ${up}`);
        largest = Math.max(largest, optimal - unsplit);
      }
      assert.ok(entry.round[1] >= entry.round[0] - 1e-12, `${entry.composition}, ${entry.rules}: round`);
    }
    assert.ok(largest > 0, 'the two definitions differ somewhere');
  });
});

describe('rules: each changes what it must and nothing else', () => {
  const UPCARDS = ['2', '5', '7', '9', '10', 'A'];
  const HANDS = [['10', '6'], ['6', '5'], ['A', '7'], ['9', '3', '2']];
  const shoes = [['6 decks', fullShoe(6)], ['1 deck, 20 dealt', fixture.compositions['1 deck, 20 dealt'].shoe]];

  function solverFor(shoe, ruleset, dasAllowed = true) {
    return engine.createExactSolver().load(shoe, engine.exactRules({ ruleset, dasAllowed }));
  }

  // P(no dealer blackjack) once the hand and the up-card are dealt.
  function noBlackjack(shoe, cards, up) {
    const left = minus(shoe, [...cards, up]);
    const total = RANKS.reduce((sum, rank) => sum + left[rank], 0);
    if (up === 'A') return 1 - left['10'] / total;
    if (up === '10') return 1 - left.A / total;
    return 1;
  }

  for (const [name, shoe] of shoes) {
    test(`without a hole card, ${name}: the same values against 2 to 9; against a ten or an ace the blackjack takes every bet whole`, () => {
      for (const [peeked, open] of [['s17', 'enhc_s17'], ['h17', 'enhc_h17']]) {
        const peek = solverFor(shoe, peeked, false);
        const none = solverFor(shoe, open, false);
        for (const up of UPCARDS) {
          for (const hand of HANDS) {
            if (!dealable(shoe, [...hand, up])) continue;
            const p = noBlackjack(shoe, hand, up);
            const what = `${open}: ${hand} against ${up}`;
            // Unconditional = P(none) * conditional - P(blackjack) * stake.
            close(none.stand(hand, up), p * peek.stand(hand, up) - (1 - p), 1e-12, `stand, ${what}`);
            close(none.hit(hand, up), p * peek.hit(hand, up) - (1 - p), 1e-12, `hit, ${what}`);
            if (hand.length === 2) close(none.double(hand, up), p * peek.double(hand, up) - 2 * (1 - p), 1e-12, `double, ${what}`);
          }
          // A natural pushes a dealer blackjack either way.
          if (!dealable(shoe, ['A', '10', up])) continue;
          const p = noBlackjack(shoe, ['A', '10'], up);
          close(none.stand(['A', '10'], up), 1.5 * p, 1e-12, `natural against ${up}`);
          // Without doubling after a split, each split hand stakes one bet.
          for (const pair of ['8', '2', 'A']) {
            if (!dealable(shoe, [pair, pair, up])) continue;
            const q = noBlackjack(shoe, [pair, pair], up);
            close(none.split(pair, up), q * peek.split(pair, up) - 2 * (1 - q), 1e-12, `split ${pair}s against ${up}`);
          }
        }
        assert.ok(none.round() < peek.round(), `${open}: the round is worth less without a hole card`);
      }
    });
  }

  test('doubling after a split changes split values only, and never lowers them', () => {
    const shoe = fullShoe(6);
    const das = solverFor(shoe, 's17', true);
    const noDas = solverFor(shoe, 's17', false);
    for (const up of UPCARDS) {
      for (const hand of HANDS) {
        assert.equal(noDas.stand(hand, up), das.stand(hand, up));
        assert.equal(noDas.hit(hand, up), das.hit(hand, up));
        if (hand.length === 2) assert.equal(noDas.double(hand, up), das.double(hand, up));
      }
      // Split aces may not double at all.
      assert.equal(noDas.split('A', up), das.split('A', up));
    }
    assert.ok(das.split('2', '5') > noDas.split('2', '5') + 0.01, 'twos against 5 double often after the split');
    assert.ok(das.split('4', '5') > noDas.split('4', '5') + 0.01);
    assert.ok(das.round() > noDas.round());
  });

  test('the dealer hitting soft 17 changes nothing where no soft 17 can be made: a shoe without aces', () => {
    const shoe = fixture.compositions['2 decks, no aces'].shoe;
    const s17 = solverFor(shoe, 's17');
    const h17 = solverFor(shoe, 'h17');
    // The two rules sum the dealer's chances in another order: equal but for
    // rounding.
    for (const up of ['2', '6', '9', '10']) {
      for (const hand of [['10', '6'], ['6', '5'], ['9', '3', '2']]) {
        close(h17.stand(hand, up), s17.stand(hand, up), 1e-14, `stand ${hand} against ${up}`);
        close(h17.hit(hand, up), s17.hit(hand, up), 1e-14, `hit ${hand} against ${up}`);
      }
      close(h17.split('8', up), s17.split('8', up), 1e-14, `split 8s against ${up}`);
    }
    close(h17.round(), s17.round(), 1e-14, 'round');
    const full = fullShoe(6);
    assert.ok(solverFor(full, 'h17').round() < solverFor(full, 's17').round() - 0.001, 'with aces, H17 costs the player');
    // Against a 6 the dealer makes soft 17 from A: standing on 17 loses more.
    assert.ok(solverFor(full, 'h17').stand(['10', '7'], '6') < solverFor(full, 's17').stand(['10', '7'], '6'));
  });

  test('split aces take one card each, and a 21 on them pays even money', () => {
    const shoe = fullShoe(6);
    const rules = engine.exactRules({ ruleset: 's17', dasAllowed: true });
    const solver = engine.createExactSolver().load(shoe, rules);
    for (const up of ['2', '6', '9']) {
      // Against an up-card that cannot make blackjack nothing is conditioned:
      // the split is twice one ace's second card, stood on.
      const afterPair = minus(shoe, ['A', 'A', up]);
      const total = RANKS.reduce((sum, rank) => sum + afterPair[rank], 0);
      let oneHand = 0;
      for (const card of RANKS) {
        if (afterPair[card] === 0) continue;
        const values = engine.exactHandValues({
          shoe: minus(afterPair, [card]),
          hand: ['A', card],
          upcard: up,
          rules,
          splitHand: true,
          otherHands: [['A']],
        });
        assert.equal(values.hit, null, 'a split ace may not hit');
        assert.equal(values.double, null, 'a split ace may not double');
        assert.equal(values.split, null);
        oneHand += (afterPair[card] / total) * values.stand;
        if (card === '10') assert.ok(values.stand < 1, `A,10 after a split is an ordinary 21: ${values.stand}`);
      }
      close(solver.split('A', up), 2 * oneHand, 1e-12, `aces against ${up}`);
    }
  });
});

describe('from shoe to shoe', () => {
  test('a solver taken from shoe to shoe a card at a time gives what a fresh one gives', () => {
    // What a tap leaves unchanged is taken from the shoe before; the numbers
    // must not tell.
    const rules = engine.exactRules({ ruleset: 'h17', dasAllowed: true });
    const walking = engine.createExactSolver();
    let shoe = fullShoe(2);
    for (const card of ['5', '10', 'A', '10', '2', '5', '9', '10']) {
      shoe = minus(shoe, [card]);
      walking.load(shoe, rules);
      const fresh = engine.createExactSolver().load(shoe, rules);
      assert.equal(walking.round(), fresh.round(), `after a ${card}`);
      assert.equal(walking.split('8', '10'), fresh.split('8', '10'), `after a ${card}`);
      assert.equal(walking.stand(['10', '6'], '9'), fresh.stand(['10', '6'], '9'), `after a ${card}`);
    }
  });
});

describe('the hand in play from tap to tap', () => {
  test('values along a round, the same shoe kept between the player\'s own taps, agree with a solver of each shoe', () => {
    // The hand in play is valued by one solver from tap to tap: a card to the
    // player or the up-card leaves the shoe before the deal as it was, a card
    // elsewhere takes one from it, and a changed rule keeps the shoe.
    const full = fullShoe(2);
    const steps = [
      { seen: ['2'], hand: ['5', '6'], up: '10', rules: { ruleset: 's17', dasAllowed: true } },
      { seen: ['2'], hand: ['5', '6', '3'], up: '10', rules: { ruleset: 's17', dasAllowed: true } },
      { seen: ['2', '9'], hand: ['5', '6', '3'], up: '10', rules: { ruleset: 's17', dasAllowed: true } },
      { seen: ['2', '9'], hand: ['5', '6', '3'], up: '10', rules: { ruleset: 'enhc_s17', dasAllowed: true } },
      { seen: ['2', '9', '10'], hand: ['8', '8'], up: '9', rules: { ruleset: 'h17', dasAllowed: true } },
      { seen: ['2', '9', '10'], hand: ['8', '8'], up: '9', rules: { ruleset: 'h17', dasAllowed: false } },
      { seen: ['2', '9', '10', 'A'], hand: ['8', '8'], up: '9', rules: { ruleset: 'h17', dasAllowed: false } },
      { seen: ['2', '9', '10', 'A'], hand: ['8', '5'], up: '9', split: true, rules: { ruleset: 'h17', dasAllowed: false } },
    ];
    for (const step of steps) {
      const rules = engine.exactRules(step.rules);
      const dealtFrom = minus(full, step.seen);
      const others = step.split ? [['8']] : [];
      const values = engine.exactHandValues({
        shoe: minus(dealtFrom, [...step.hand, step.up, ...others.flat()]), hand: step.hand, upcard: step.up, rules,
        splitHand: step.split === true, otherHands: others,
      });
      const fresh = engine.createExactSolver().load(minus(dealtFrom, others.flat()), rules);
      const what = `${step.hand} against ${step.up} after ${step.seen}, ${step.rules.ruleset}, das ${step.rules.dasAllowed}`;
      if (!step.split) close(values.stand, fresh.stand(step.hand, step.up), 1e-12, `stand, ${what}`);
      close(values.hit, fresh.hit(step.hand, step.up), 1e-12, `hit, ${what}`);
      if (step.hand.length === 2 && !step.split) close(values.double, fresh.double(step.hand, step.up), 1e-12, `double, ${what}`);
      if (step.hand[0] === step.hand[1]) close(values.split, fresh.split(step.hand[0], step.up), 1e-12, `split, ${what}`);
    }
  });
});

describe('shoes worked out on paper', () => {
  const rules = () => engine.exactRules({ ruleset: 's17', dasAllowed: true });

  test('tens against a 9 with 9, 9, 10, 10, 10 left: standing wins 1, splitting 1.4', () => {
    // Standing on 20: the dealer's 9 takes a 9 (18) or a 10 (19); 20 beats both.
    // Splitting: each hand draws a 10 (3/5: 20, a sure win) or a 9 (2/5: 19,
    // which wins when the dealer's hole card is the other 9, 1/4, and pushes
    // otherwise). One hand is worth 3/5 + 2/5 * 1/4 = 0.7, the split 1.4.
    // Hitting or doubling 20 busts on any card.
    const values = engine.exactHandValues({
      shoe: { 9: 2, 10: 3 }, hand: ['10', '10'], upcard: '9', rules: rules(),
    });
    close(values.stand, 1, 1e-12, 'stand');
    close(values.split, 1.4, 1e-12, 'split');
    close(values.hit, -1, 1e-12, 'hit');
    close(values.double, -2, 1e-12, 'double');
  });

  test('a round from eight tens and one 9 is worth 1/9', () => {
    // Up-card, the player's two cards and the hole card come from the nine.
    // - The 9 up (1/9): the player holds 10,10 against 19. Standing wins 1;
    //   splitting draws two tens, two 20s, 2.
    // - The 9 in the player's hand (2/9): 19 against the dealer's 20: -1 (a hit
    //   busts).
    // - Otherwise (6/9): 10,10 against a 10, the 9 one of the six cards left.
    //   Standing: the hole card is the 9 with 1/6 (win), else a push: 1/6.
    //   Splitting: a hand draws the 9 (1/6: 19 against 20, -1), the dealer
    //   does (1/6: +1), or neither (0): 0 a hand. Standing, 1/6.
    // 1/9 * 2 + 2/9 * (-1) + 6/9 * 1/6 = 1/9.
    close(engine.exactRoundValue({ 9: 1, 10: 8 }, rules()), 1 / 9, 1e-12, 'round');
    const solver = engine.createExactSolver().load({ 9: 1, 10: 8 }, rules());
    close(solver.split('10', '9'), 2, 1e-12, 'tens against the 9');
    close(solver.stand(['10', '10'], '10'), 1 / 6, 1e-12, 'standing on 20 against a 10');
    close(solver.split('10', '10'), 0, 1e-12, 'tens against a 10');
  });

  test('where the cards left could run out before the round is settled there is no value', () => {
    // Nine cards are enough for any round of nines and tens; with seven, a
    // split whose hands both hit would need an eighth.
    assert.notEqual(engine.exactRoundValue({ 9: 1, 10: 8 }, rules()), null);
    assert.equal(engine.exactRoundValue({ 9: 1, 10: 6 }, rules()), null);
    const values = engine.exactHandValues({ shoe: { 9: 1, 10: 3 }, hand: ['10', '10'], upcard: '9', rules: rules() });
    assert.equal(values.split, null, 'two hands and the dealer could need five cards');
    close(values.stand, 1, 1e-12, 'standing needs only the hole card');
  });

  test('after the peek a dealer sure to hold blackjack leaves nothing to value', () => {
    const values = engine.exactHandValues({ shoe: { 10: 30 }, hand: ['9', '8'], upcard: 'A', rules: rules() });
    assert.deepEqual(values, { stand: null, hit: null, double: null, split: null, surrender: null });
  });
});

describe('the hand in play', () => {
  const rules = (ruleset = 's17', dasAllowed = true) => engine.exactRules({ ruleset, dasAllowed });

  test('values for the cards left agree with the table of the shoe before the deal', () => {
    // Two ways to the same numbers: the hand in play valued over the cards
    // left, and the solver's table over the shoe the hand was dealt from.
    const shoe = fixture.compositions['8 decks, 100 low cards out'].shoe;
    for (const [ruleset, hand, up] of [['s17', ['10', '10'], '6'], ['h17', ['A', 'A'], '10'], ['enhc_h17', ['8', '8'], 'A'],
      ['s17', ['6', '5'], 'A'], ['enhc_s17', ['9', '3', '2'], '10'], ['s17', ['2', '2'], '4']]) {
      const solver = engine.createExactSolver().load(shoe, rules(ruleset));
      const values = engine.exactHandValues({ shoe: minus(shoe, [...hand, up]), hand, upcard: up, rules: rules(ruleset) });
      const what = `${ruleset}: ${hand} against ${up}`;
      close(values.stand, solver.stand(hand, up), 1e-12, `stand, ${what}`);
      close(values.hit, solver.hit(hand, up), 1e-12, `hit, ${what}`);
      if (hand.length === 2) close(values.double, solver.double(hand, up), 1e-12, `double, ${what}`);
      else assert.equal(values.double, null, 'no double on three cards');
      if (hand[0] === hand[1]) close(values.split, solver.split(hand[0], up), 1e-12, `split, ${what}`);
      else assert.equal(values.split, null);
    }
  });

  test('A,A against 10 from a full shoe: splitting is worth about +18 %, far below the 3:2 payouts of a simplified model', () => {
    const shoe = fullShoe(8);
    const values = engine.exactHandValues({ shoe: minus(shoe, ['A', 'A', '10']), hand: ['A', 'A'], upcard: '10', rules: rules() });
    assert.ok(values.split > 0.17 && values.split < 0.19, `${values.split}`);
  });

  test('a hand made by a split: its 21 is paid 1:1, doubling follows the rule, a new pair is not split again', () => {
    const shoe = minus(fullShoe(6), ['8', '8', '3', '6']);
    const base = { shoe, hand: ['8', '3'], upcard: '6', otherHands: [['8']] };
    const withDas = engine.exactHandValues({ ...base, rules: rules('s17', true), splitHand: true });
    const withoutDas = engine.exactHandValues({ ...base, rules: rules('s17', false), splitHand: true });
    assert.ok(withDas.double > withDas.hit, '11 against 6 doubles');
    assert.equal(withoutDas.double, null);
    assert.equal(withoutDas.hit, withDas.hit);
    const pairAgain = engine.exactHandValues({ ...base, shoe: minus(shoe, ['8']), hand: ['8', '8'], rules: rules(), splitHand: true });
    assert.equal(pairAgain.split, null);
    const twentyOne = { shoe: minus(fullShoe(6), ['10', '10', 'A', '6']), hand: ['10', 'A'], upcard: '6', rules: rules() };
    const natural = engine.exactHandValues(twentyOne);
    const afterSplit = engine.exactHandValues({ ...twentyOne, splitHand: true, otherHands: [['10']] });
    close(natural.stand, 1.5, 1e-12, 'a natural against a 6 is paid 3:2');
    assert.ok(afterSplit.stand > 0.8 && afterSplit.stand < 1, `21 after a split: ${afterSplit.stand}`);
  });

  test('rules from the settings, unknown rulesets read as S17', () => {
    assert.deepEqual({ ...engine.exactRules({ ruleset: 'enhc_h17', dasAllowed: false }) },
      { hitSoft17: true, peek: false, doubleAfterSplit: false, blackjackPays: 1.5, surrender: false, doubleRule: 'any', splitHands: 2,
        resplitAces: false, postSplit: 'optimal' });
    assert.deepEqual({ ...engine.exactRules({ ruleset: 'H17' }) },
      { hitSoft17: false, peek: true, doubleAfterSplit: true, blackjackPays: 1.5, surrender: false, doubleRule: 'any', splitHands: 2,
        resplitAces: false, postSplit: 'optimal' });
    // The table's own rules: late surrender only with the peek; 6:5; a doubling limit.
    assert.deepEqual({ ...engine.exactRules({ ruleset: 'h17', surrender: true, blackjackPays: '6:5', doubleRule: '10-11' }) },
      { hitSoft17: true, peek: true, doubleAfterSplit: true, blackjackPays: 1.2, surrender: true, doubleRule: '10-11', splitHands: 2,
        resplitAces: false, postSplit: 'optimal' });
    // Splitting again: three or four hands, aces only with more than two.
    assert.deepEqual([4, 3, 2, 5, '4'].map((splitHands) => engine.exactRules({ splitHands, resplitAces: true }))
      .map((rules) => [rules.splitHands, rules.resplitAces]), [[4, true], [3, true], [2, false], [2, false], [2, false]]);
    assert.deepEqual({ ...engine.exactRules({ ruleset: 'enhc_s17', surrender: true, blackjackPays: '5:4', doubleRule: 'soft' }) },
      { hitSoft17: false, peek: false, doubleAfterSplit: true, blackjackPays: 1.5, surrender: false, doubleRule: 'any', splitHands: 2,
        resplitAces: false, postSplit: 'optimal' });
    assert.throws(() => engine.exactRoundValue({ 10: -1 }, engine.exactRules()), /Invalid count for 10/);
  });
});
