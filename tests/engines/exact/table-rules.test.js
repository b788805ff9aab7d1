'use strict';
// The exact engine under the table's own rules (late surrender, a blackjack
// paid 6:5, the doubling limits) against the independent analyzer
// (fixtures/exact-analyzer-table-rules.json names it and how its numbers were
// made), and the cells of the published late-surrender charts against the
// engine's own values of a full shoe.
const { describe, test, before } = require('node:test');
const assert = require('node:assert/strict');
const fixture = require('../fixtures/exact-analyzer-table-rules.json');
const { EXACT_MODULE, RANKS, DEFINITIONS, AGREEMENT, fullShoe, assertClose } = require('../../support/exact');
const { importApp } = require('../../support/modules');


let engine;
before(async () => {
  engine = await import(EXACT_MODULE);
});

// The page's rules from the analyzer's options as the fixture names them.
function pageRules(rules, postSplit) {
  return engine.exactRules({
    ruleset: rules.hitSoft17 ? 'h17' : 's17',
    dasAllowed: rules.doubleAfterSplit,
    surrender: rules.lateSurrender,
    blackjackPays: rules.blackjackPays === 1.2 ? '6:5' : '3:2',
    doubleRule: rules.double,
    postSplit,
  });
}

function close(actual, expected, what) {
  assertClose(actual, expected, AGREEMENT, what);
}

describe('agreement with the analyzer under the table\'s own rules, case by case', () => {
  for (const entry of fixture.cases) {
    test(`${entry.composition}, ${entry.rules}`, () => {
      const shoe = fixture.compositions[entry.composition].shoe;
      const rules = fixture.rules[entry.rules];
      for (const [postSplit, column] of DEFINITIONS) {
        const solver = engine.createExactSolver().load(shoe, pageRules(rules, postSplit));
        if (postSplit === 'optimal') {
          for (const [hand, up, stand, hit, double, surrender] of entry.hands) {
            const cards = hand.split(',');
            close(solver.stand(cards, up), stand, `stand ${hand} against ${up}`);
            close(solver.hit(cards, up), hit, `hit ${hand} against ${up}`);
            // Where the analyzer's rules refuse a double, the engine has no value either.
            if (double === null) assert.equal(solver.double(cards, up), null, `no double of ${hand} against ${up}`);
            else close(solver.double(cards, up), double, `double ${hand} against ${up}`);
            const natural = cards.length === 2 && cards.includes('A') && cards.includes('10');
            if (surrender === null || surrender === undefined) {
              assert.equal(solver.surrender(cards, up), null, `no surrender of ${hand} against ${up}`);
            } else if (!natural) {
              close(solver.surrender(cards, up), surrender, `surrender ${hand} against ${up}`);
            }
          }
        }
        for (const [pair, up, ...values] of entry.splits) {
          close(solver.split(pair, up), values[column], `split ${pair},${pair} against ${up}, ${postSplit} play`);
        }
        close(solver.round(), entry.round[column], `round, ${postSplit} play`);
      }
    });
  }

  test('the fixture covers what it must: twenty compositions and more, every rule on a full shoe', () => {
    const compositions = new Set(fixture.cases.map((entry) => entry.composition));
    assert.ok(compositions.size >= 20, `${compositions.size} compositions`);
    for (const flag of ['lateSurrender']) assert.ok(fixture.cases.some((entry) => fixture.rules[entry.rules][flag]), flag);
    assert.ok(fixture.cases.some((entry) => fixture.rules[entry.rules].blackjackPays === 1.2), '6:5');
    for (const rule of ['9-11', '10-11']) assert.ok(fixture.cases.some((entry) => fixture.rules[entry.rules].double === rule), rule);
    // A refused double and a surrender value in the table.
    assert.ok(fixture.cases.some((entry) => entry.hands.some((row) => row.length === 6 && row[4] === null && row[0].split(',').length === 2)));
    assert.ok(fixture.cases.some((entry) => entry.hands.some((row) => row[5] === -0.5)));
  });
});

describe('the late-surrender charts', () => {
  // On a full 8-deck shoe, late surrender's -50 % beats every other option of
  // a first two-card hand exactly where the published multi-deck charts
  // surrender, and nowhere else.
  // [ruleset, the cells surrendered, as hand v up-card]
  const cases = [
    ['s17', ['16v9', '16v10', '16vA', '15v10']],
    ['h17', ['16v9', '16v10', '16vA', '15v10', '15vA', '17vA', '8,8vA']],
  ];
  for (const [ruleset, cells] of cases) {
    test(`${ruleset}: ${cells.join(', ')}`, async () => {
      const strategy = await importApp('advice/strategy.js');
      const rules = engine.exactRules({ ruleset, dasAllowed: true, surrender: true });
      const shoe = fullShoe(8);
      const solver = engine.createExactSolver().load(shoe, rules);
      const found = new Set();
      const disagreements = [];
      for (let i = 0; i < RANKS.length; i += 1) {
        for (let j = i; j < RANKS.length; j += 1) {
          const hand = [RANKS[i], RANKS[j]];
          for (const up of RANKS) {
            const others = [solver.stand(hand, up), solver.hit(hand, up), solver.double(hand, up)];
            if (hand[0] === hand[1]) others.push(solver.split(hand[0], up));
            const best = Math.max(...others.filter((value) => value !== null));
            const surrender = solver.surrender(hand, up);
            const byValue = surrender !== null && surrender > best;
            const byChart = strategy.surrendersByChart(hand, up, ruleset);
            if (byValue !== byChart) disagreements.push(`${hand} v ${up}: value ${byValue}, chart ${byChart}`);
            if (byValue) {
              const total = hand.reduce((sum, card) => sum + (card === 'A' ? 1 : Number(card)), 0);
              found.add(hand[0] === hand[1] ? `${hand}v${up}` : `${total}v${up}`);
            }
          }
        }
      }
      assert.deepEqual(disagreements, []);
      assert.deepEqual([...found].sort(), [...cells].sort());
    });
  }
});
