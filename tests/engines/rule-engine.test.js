'use strict';
const { describe, test } = require('node:test');
const assert = require('node:assert/strict');
const { loadEngine } = require('../support/documents');

const { QuorvelRules: rules } = loadEngine('rule-engine');

const DEALER = ['2', '3', '4', '5', '6', '7', '8', '9', '10', 'A'];
const RULESET_KEYS = ['s17', 'h17', 'enhc_s17', 'enhc_h17'];

// [key, name, dealerSoft17, holeCard, peekAce, peekTen]
const RULESETS = [
  ['s17', 'S17 / Peek', 'stand', true, true, true],
  ['h17', 'H17 / Peek', 'hit', true, true, true],
  ['enhc_s17', 'ENHC / S17', 'stand', false, false, false],
  ['enhc_h17', 'ENHC / H17', 'hit', false, false, false],
];

// The cells a ruleset changes, with the code under s17, h17, enhc_s17, enhc_h17.
// The H17 double of 11 against an ace needs a hole card: without one a dealer
// blackjack takes the doubled stake too.
// [basis, total or rank, dealer, codes]
const OVERRIDES = [
  ['hard', 11, 'A', 'H D H H'],
  ['soft', 18, '2', 'S D S D'],
  ['soft', 19, '6', 'S D S D'],
  ['hard', 11, '10', 'D D H H'],
  ['pair', '8', '10', 'P P H H'],
  ['pair', '8', 'A', 'P P H H'],
  ['pair', 'A', 'A', 'P P H H'],
];

function record(basis, value, code) {
  return basis === 'pair' ? { code, basis, rank: value } : { code, basis, total: value };
}

describe('interface', () => {
  test('publishes exactly its members and version', () => {
    assert.deepEqual(Object.keys(rules).sort(), ['applyRulesetOverrides', 'getRuleset', 'rulesets', 'version']);
    assert.equal(rules.version, '3.0.0-alpha.5');
  });

  test('leaks nothing else onto the global object', () => {
    assert.deepEqual(Object.keys(loadEngine('rule-engine')).filter((k) => k !== 'console'), ['QuorvelRules']);
  });

  test('interface, ruleset table and records are frozen', () => {
    assert.ok(Object.isFrozen(rules), 'interface');
    assert.ok(Object.isFrozen(rules.rulesets), 'rulesets');
    for (const key of RULESET_KEYS) assert.ok(Object.isFrozen(rules.rulesets[key]), `${key} record`);
    assert.throws(() => { rules.rulesets.s17.dealerSoft17 = 'hit'; }, TypeError);
    assert.throws(() => { rules.rulesets.mine = {}; }, TypeError);
    assert.equal(rules.getRuleset('s17').dealerSoft17, 'stand');
  });
});

describe('rulesets', () => {
  test('four rulesets in their fixed order', () => {
    assert.deepEqual(Object.keys(rules.rulesets), RULESET_KEYS);
  });

  for (const [key, name, dealerSoft17, holeCard, peekAce, peekTen] of RULESETS) {
    test(`${key}: its record, also through getRuleset`, () => {
      assert.deepEqual({ ...rules.rulesets[key] }, { key, name, dealerSoft17, holeCard, peekAce, peekTen });
      assert.equal(rules.getRuleset(key), rules.rulesets[key]);
    });
  }

  test('a missing or unknown key gives the s17 record', () => {
    for (const key of [undefined, null, '', 'S17', 'h17 ', 'nosuch', 'toString', '__proto__', 17]) {
      assert.equal(rules.getRuleset(key), rules.rulesets.s17, `getRuleset(${String(key)})`);
    }
  });
});

describe('ruleset overrides', () => {
  for (const [basis, value, dealer, row] of OVERRIDES) {
    test(`${basis} ${value} against ${dealer}: ${row}`, () => {
      const expected = row.split(' ');
      RULESET_KEYS.forEach((key, i) => {
        // The incoming code is basic strategy's, i.e. the s17 column.
        const out = rules.applyRulesetOverrides(record(basis, value, expected[0]), dealer, key);
        assert.equal(out.code, expected[i], `${basis} ${value} against ${dealer} under ${key}`);
      });
    });
  }

  test('no other cell is touched under any ruleset', () => {
    const changed = new Set(OVERRIDES.map(([basis, value, dealer]) => `${basis} ${value} ${dealer}`));
    const records = [];
    for (let total = 2; total <= 30; total += 1) records.push(['hard', total], ['soft', total]);
    for (const rank of [...DEALER, 'J']) records.push(['pair', rank]);
    for (const key of [...RULESET_KEYS, 'nosuch', '']) {
      for (const [basis, value] of records) {
        for (const dealer of DEALER) {
          const changesCells = key !== 's17' && RULESET_KEYS.includes(key);
          if (changesCells && changed.has(`${basis} ${value} ${dealer}`)) continue;
          const out = rules.applyRulesetOverrides(record(basis, value, '?'), dealer, key);
          assert.equal(out.code, '?', `${basis} ${value} against ${dealer} under ${key || 'an empty key'}`);
        }
      }
    }
  });

  test('overrides set the code whatever the incoming one', () => {
    for (const incoming of ['H', 'S', 'D', 'P']) {
      assert.equal(rules.applyRulesetOverrides(record('hard', 11, incoming), 'A', 'h17').code, 'D', incoming);
      assert.equal(rules.applyRulesetOverrides(record('soft', 19, incoming), '6', 'enhc_h17').code, 'D', incoming);
      assert.equal(rules.applyRulesetOverrides(record('pair', 'A', incoming), 'A', 'enhc_s17').code, 'H', incoming);
    }
  });

  test('a hard total is compared unclamped, a soft one not as hard', () => {
    assert.equal(rules.applyRulesetOverrides(record('hard', 21, 'S'), 'A', 'h17').code, 'S');
    assert.equal(rules.applyRulesetOverrides(record('soft', 11, 'H'), 'A', 'h17').code, 'H');
    assert.equal(rules.applyRulesetOverrides(record('hard', 18, 'S'), '2', 'h17').code, 'S');
    assert.equal(rules.applyRulesetOverrides(record('hard', 11, 'D'), '10', 's17').code, 'D');
  });

  test('returns a new record with every field kept; the input stays as it was', () => {
    const input = Object.freeze({ code: 'H', basis: 'hard', total: 11, extra: 'kept' });
    const out = rules.applyRulesetOverrides(input, 'A', 'h17');
    assert.notEqual(out, input);
    assert.deepEqual({ ...out }, { code: 'D', basis: 'hard', total: 11, extra: 'kept' });
    assert.deepEqual({ ...input }, { code: 'H', basis: 'hard', total: 11, extra: 'kept' });

    const pair = { code: 'P', basis: 'pair', rank: '8' };
    const pairOut = rules.applyRulesetOverrides(pair, '10', 'enhc_s17');
    assert.deepEqual({ ...pairOut }, { code: 'H', basis: 'pair', rank: '8' });
    assert.deepEqual(pair, { code: 'P', basis: 'pair', rank: '8' });

    const unchanged = { code: 'S', basis: 'soft', total: 20 };
    const same = rules.applyRulesetOverrides(unchanged, '5', 's17');
    assert.notEqual(same, unchanged, 'a copy even when nothing changes');
    assert.deepEqual({ ...same }, unchanged);
  });

  test('a missing record comes back as an empty copy, never an error', () => {
    assert.deepEqual({ ...rules.applyRulesetOverrides(undefined, 'A', 'enhc_h17') }, { code: undefined });
    assert.deepEqual({ ...rules.applyRulesetOverrides(null, '10', 'h17') }, { code: undefined });
  });
});
