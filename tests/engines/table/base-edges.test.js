'use strict';
// The advantage meter's starting house edges (frontend/app/table/base-edges.js,
// written by tools/base-edges/derive.mjs): one entry for every rule a 6- or
// 8-deck table can have, each the exact engine's value of a round from the
// full shoe, rounded to five decimals.
const { before, describe, test } = require('node:test');
const assert = require('node:assert/strict');
const { importApp } = require('../../support/modules');
const { fullShoe } = require('../../support/exact');

let BASE_HOUSE_EDGES, baseEdgeKey, baseEdgeRules, exact, baseHouseEdge;
before(async () => {
  ({ BASE_HOUSE_EDGES } = await importApp('table/base-edges.js'));
  ({ baseEdgeKey, baseEdgeRules } = await importApp('table/base-edge-rules.js'));
  ({ baseHouseEdge } = await importApp('table/shoe-status.js'));
  exact = await importApp('exact/index.js');
});


describe('the starting house edges', () => {
  test('one entry for each deck count and every combination of rules, nothing else', () => {
    const keys = [6, 8].flatMap((decks) => baseEdgeRules().map((rules) => baseEdgeKey(decks, rules)));
    // Late surrender only where the dealer peeks, resplit aces only with three
    // or four hands: 2 x (2 x 2 x 2 x 2 x 3 + 2 x 2 x 2 x 3) x (1 + 2 + 2).
    assert.equal(keys.length, 720);
    assert.equal(new Set(keys).size, 720);
    assert.deepEqual(Object.keys(BASE_HOUSE_EDGES).sort(), keys.sort());
  });

  test('a spread of entries is the exact engine\'s value of the full shoe', () => {
    const all = [6, 8].flatMap((decks) => baseEdgeRules().map((rules) => [decks, rules]));
    // Every 13th: each of the five ways to split comes in turn.
    for (let index = 0; index < all.length; index += 13) {
      const [decks, rules] = all[index];
      const value = exact.exactRoundValue(fullShoe(decks), exact.exactRules(rules));
      const key = baseEdgeKey(decks, rules);
      assert.ok(Math.abs(BASE_HOUSE_EDGES[key] + value * 100) <= 0.000005 + 1e-12, `${key}: ${BASE_HOUSE_EDGES[key]} against ${-value * 100}`);
    }
  });

  test('the rules move the edge the way the published figures do', () => {
    const rules = (fields) => ({ dasAllowed: true, surrender: false, blackjackPays: '3:2', doubleRule: 'any', ...fields });
    const at = (ruleset, fields) => baseHouseEdge(6, ruleset, rules(fields));
    const standard = at('s17', {});
    // 6:5 costs about 1.4 % of every bet; late surrender gains less than a
    // tenth of a percent; doubling on 10 and 11 only costs about 0.2 %; H17
    // costs about 0.2 %; no DAS about 0.15 %.
    assert.ok(at('s17', { blackjackPays: '6:5' }) - standard > 1.3 && at('s17', { blackjackPays: '6:5' }) - standard < 1.45);
    assert.ok(standard - at('s17', { surrender: true }) > 0.05 && standard - at('s17', { surrender: true }) < 0.1);
    assert.ok(at('s17', { doubleRule: '10-11' }) - standard > 0.15 && at('s17', { doubleRule: '10-11' }) - standard < 0.25);
    assert.ok(at('s17', { doubleRule: '9-11' }) < at('s17', { doubleRule: '10-11' }));
    assert.ok(at('h17', {}) - standard > 0.18 && at('h17', {}) - standard < 0.25);
    assert.ok(at('s17', { dasAllowed: false }) - standard > 0.1 && at('s17', { dasAllowed: false }) - standard < 0.2);
    // Splitting again to four hands gains about 0.05 %, and aces split again
    // about 0.07 % more; three hands fall between.
    const four = at('s17', { splitHands: 4 });
    assert.ok(standard - four > 0.04 && standard - four < 0.07);
    assert.ok(four - at('s17', { splitHands: 4, resplitAces: true }) > 0.05 && four - at('s17', { splitHands: 4, resplitAces: true }) < 0.09);
    assert.ok(at('s17', { splitHands: 3 }) < standard && at('s17', { splitHands: 3 }) > four);
    // Aces are split again only where a pair may be split to more than two.
    assert.equal(at('s17', { splitHands: 2, resplitAces: true }), standard);
    // No starting figure for 1, 2 or 4 decks, or for a ruleset outside the four.
    for (const decks of [1, 2, 4]) assert.equal(baseHouseEdge(decks, 's17', rules({})), null);
    assert.equal(baseHouseEdge(6, 'h19', rules({})), null);
  });
});
