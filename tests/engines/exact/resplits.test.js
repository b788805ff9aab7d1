'use strict';
// The exact engine's splits with resplitting, to three or four hands and with
// aces split again or not, against the independent analyzer
// (fixtures/exact-analyzer-resplits.json names it, its options and how its
// numbers were made): every split and round value under both definitions of
// play after a split. And what resplitting means for the hand in play.
const { describe, test, before } = require('node:test');
const assert = require('node:assert/strict');
const fixture = require('../fixtures/exact-analyzer-resplits.json');
const { EXACT_MODULE, DEFINITIONS, AGREEMENT, fullShoe, assertClose } = require('../../support/exact');


let engine;
before(async () => {
  engine = await import(EXACT_MODULE);
});

function pageRules(rules, postSplit) {
  return engine.exactRules({
    ruleset: rules.hitSoft17 ? 'h17' : 's17',
    dasAllowed: rules.doubleAfterSplit,
    splitHands: rules.maxSplitHands,
    resplitAces: rules.resplitAces,
    postSplit,
  });
}

function close(actual, expected, what) {
  assertClose(actual, expected, AGREEMENT, what);
}


describe('agreement with the analyzer with resplits, case by case', () => {
  for (const entry of fixture.cases) {
    test(`${entry.composition}, ${entry.rules}`, () => {
      const shoe = fixture.compositions[entry.composition].shoe;
      for (const [postSplit, column] of DEFINITIONS) {
        const solver = engine.createExactSolver().load(shoe, pageRules(fixture.rules[entry.rules], postSplit));
        for (const [pair, up, ...values] of entry.splits) {
          close(solver.split(pair, up), values[column], `split ${pair},${pair} against ${up}, ${postSplit} play`);
        }
        close(solver.round(), entry.round[column], `round, ${postSplit} play`);
      }
    });
  }

  test('the fixture covers what it must', () => {
    const compositions = new Set(fixture.cases.map((entry) => entry.composition));
    assert.ok(compositions.size >= 15, `${compositions.size} compositions`);
    for (const decks of ['1 deck', '2 decks', '6 decks', '8 decks']) assert.ok(compositions.has(decks), decks);
    const rules = fixture.cases.map((entry) => fixture.rules[entry.rules]);
    for (const [what, has] of [
      ['S17', (r) => !r.hitSoft17], ['H17', (r) => r.hitSoft17], ['DAS', (r) => r.doubleAfterSplit], ['no DAS', (r) => !r.doubleAfterSplit],
      ['aces split again', (r) => r.resplitAces], ['aces not', (r) => !r.resplitAces], ['three hands', (r) => r.maxSplitHands === 3],
      ['four hands', (r) => r.maxSplitHands === 4],
    ]) assert.ok(rules.some(has), what);
  });
});

describe('resplitting, as it changes the values', () => {
  test('two hands is the old split; more hands are worth more for a pair worth splitting, aces most', () => {
    const shoe = fullShoe(6);
    const at = (hands, resplitAces) => engine.createExactSolver().load(shoe, engine.exactRules({ ruleset: 's17', splitHands: hands, resplitAces }));
    const two = at(2, false);
    const four = at(4, true);
    // 8,8 against 10 and A,A against 10 gain a few tenths of a percent to a
    // percent and more.
    for (const [pair, up] of [['8', '10'], ['A', '10'], ['A', '6'], ['8', '6']]) {
      assert.ok(four.split(pair, up) > two.split(pair, up), `${pair},${pair} v ${up}: ${four.split(pair, up)} against ${two.split(pair, up)}`);
    }
    // Every pair card is split again while there is room: tens, which no
    // player splits again at a neutral count, are worth less split so.
    assert.ok(four.split('10', '6') < two.split('10', '6'));
    // Aces split again only where the rules say so.
    assert.equal(at(4, false).split('A', '10'), two.split('A', '10'));
    assert.ok(at(4, false).split('8', '10') > two.split('8', '10'));
    // The round: about 0.12 % better with resplits to four hands and aces.
    const gain = four.round() - two.round();
    assert.ok(gain > 0.0009 && gain < 0.0016, `round gains ${gain}`);
  });

  test('the hand in play: a pair on a split hand splits again while the round has room', () => {
    const rules = engine.exactRules({ ruleset: 's17', splitHands: 4, resplitAces: false });
    const shoe = fullShoe(6);
    for (const card of ['8', '8', '8', '10']) shoe[card] -= 1;
    const values = (handsInRound, hand = ['8', '8']) => engine.exactHandValues({
      shoe, hand, upcard: '10', rules, splitHand: true, otherHands: Array(handsInRound - 1).fill(['8']), handsInRound,
    });
    const room2 = values(2);
    const room3 = values(3);
    const full = values(4);
    assert.ok(typeof room2.split === 'number' && typeof room3.split === 'number');
    assert.ok(room2.split > room3.split, 'room for two more hands is worth more than for one');
    assert.equal(full.split, null, 'four hands: no more splitting');
    // Split aces with no resplitting: stand alone.
    const aces = values(2, ['A', 'A']);
    assert.deepEqual([aces.hit, aces.double, aces.split], [null, null, null]);
  });
});
