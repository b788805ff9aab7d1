'use strict';
const { describe, test } = require('node:test');
const assert = require('node:assert/strict');
const { loadEngine } = require('../support/documents');

const { QuorvelCount: count } = loadEngine('count-engine');

const TAG_RANKS = ['2', '3', '4', '5', '6', '7', '8', '9', '10', 'J', 'Q', 'K', 'A'];

// [key, name, tags of 2 3 4 5 6 7 8 9 10 J Q K A]
const SYSTEMS = [
  ['hilo', 'Hi-Lo', [1, 1, 1, 1, 1, 0, 0, 0, -1, -1, -1, -1, -1]],
  ['ko', 'KO', [1, 1, 1, 1, 1, 1, 0, 0, -1, -1, -1, -1, -1]],
  ['hiopt1', 'Hi-Opt I', [0, 1, 1, 1, 1, 0, 0, 0, -1, -1, -1, -1, 0]],
  ['hiopt2', 'Hi-Opt II', [1, 1, 2, 2, 1, 1, 0, 0, -2, -2, -2, -2, 0]],
  ['omega2', 'Omega II', [1, 1, 2, 2, 2, 1, 0, -1, -2, -2, -2, -2, 0]],
  ['zen', 'Zen Count', [1, 1, 2, 2, 2, 1, 0, 0, -2, -2, -2, -2, -1]],
  ['wonghalves', 'Wong Halves', [0.5, 1, 1, 1.5, 1, 0.5, 0, -0.5, -1, -1, -1, -1, -1]],
];

// [key, sum of frequency x tag squared over one deck, scale factor to four decimals]
const SCALES = [
  ['hilo', 40, '1.0000'],
  ['ko', 44, '1.0488'],
  ['hiopt1', 32, '0.8944'],
  ['hiopt2', 112, '1.6733'],
  ['omega2', 128, '1.7889'],
  ['zen', 128, '1.7889'],
  ['wonghalves', 44, '1.0488'],
];

describe('interface', () => {
  test('publishes exactly its members and version', () => {
    assert.deepEqual(Object.keys(count).sort(), [
      'cardTag', 'deckVariance', 'decksRemaining', 'hiloEquivalentTC',
      'systemScaleFactor', 'systems', 'trueCount', 'version',
    ]);
    assert.equal(count.version, '3.0.0-alpha.4');
  });

  test('leaks nothing else onto the global object', () => {
    assert.deepEqual(Object.keys(loadEngine('count-engine')).filter((k) => k !== 'console'), ['QuorvelCount']);
  });

  test('interface, system table, records and tag tables are frozen', () => {
    assert.ok(Object.isFrozen(count), 'interface');
    assert.ok(Object.isFrozen(count.systems), 'systems');
    for (const [key, record] of Object.entries(count.systems)) {
      assert.ok(Object.isFrozen(record), `${key} record`);
      assert.ok(Object.isFrozen(record.tags), `${key} tags`);
    }
    assert.throws(() => { count.systems.hilo.tags['5'] = 9; }, TypeError);
    assert.throws(() => { count.systems.hilo.name = 'x'; }, TypeError);
    assert.throws(() => { count.systems.mine = {}; }, TypeError);
    assert.throws(() => { count.trueCount = () => 0; }, TypeError);
    assert.equal(count.cardTag('hilo', '5'), 1);
  });
});

describe('counting systems', () => {
  test('seven systems in their fixed order', () => {
    assert.deepEqual(Object.keys(count.systems), SYSTEMS.map(([key]) => key));
  });

  for (const [key, name, tags] of SYSTEMS) {
    test(`${key}: name and the tag of every rank, court cards included`, () => {
      const record = count.systems[key];
      assert.equal(record.name, name);
      assert.deepEqual(Object.keys(record.tags).sort(), [...TAG_RANKS].sort(), `${key} tag keys`);
      TAG_RANKS.forEach((rank, i) => {
        assert.equal(record.tags[rank], tags[i], `${key} tags[${rank}]`);
        assert.equal(count.cardTag(key, rank), tags[i], `cardTag(${key}, ${rank})`);
      });
    });
  }

  test('KO sums to +4 over a deck and is still a plain tag table', () => {
    const deck = { '2': 4, '3': 4, '4': 4, '5': 4, '6': 4, '7': 4, '8': 4, '9': 4, '10': 16, 'A': 4 };
    const sum = (key) => Object.entries(deck).reduce((s, [rank, n]) => s + n * count.cardTag(key, rank), 0);
    assert.equal(sum('ko'), 4);
    assert.equal(sum('hilo'), 0);
    assert.equal(sum('wonghalves'), 0);
  });

  // [system key, card, tag]
  const fallbacks = [
    ['hilo', 'X', 0],
    ['hilo', '', 0],
    ['hilo', undefined, 0],
    ['hilo', 'toString', 0],
    ['hilo', '__proto__', 0],
    ['nosuch', '5', 0],
    ['nosuch', 'A', 0],
    ['', '2', 0],
    [undefined, '2', 0],
    ['HILO', '2', 0],
    ['toString', '2', 0],
    ['__proto__', '2', 0],
  ];
  for (const [key, card, tag] of fallbacks) {
    test(`cardTag(${String(key)}, ${String(card)}) falls back to ${tag}`, () => {
      assert.equal(count.cardTag(key, card), tag);
    });
  }
});

describe('decks remaining and true count', () => {
  // [numDecks, cardsSeen, decks remaining]
  const decks = [
    [8, 0, 8],
    [6, 78, 4.5],
    [8, 41, 375 / 52],
    [2, 13, 1.75],
    [1, 39, 0.25],
    [1, 40, 0.25],
    [1, 52, 0.25],
    [1, 60, 0.25],
    [0, 0, 0.25],
    [2, 90, 14 / 52],
  ];
  for (const [numDecks, cardsSeen, expected] of decks) {
    test(`decksRemaining(${numDecks}, ${cardsSeen}) is ${expected}`, () => {
      assert.equal(count.decksRemaining(numDecks, cardsSeen), expected);
    });
  }

  // [runningCount, numDecks, cardsSeen, true count]
  const trueCounts = [
    [3, 6, 156, 1],
    [-2, 1, 52, -8],
    [5, 8, 0, 0.625],
    [2, 8, 41, 2 / (375 / 52)],
    [-3, 6, 78, -3 / 4.5],
    [0, 6, 100, 0],
    [4, 1, 45, 16],
    [1, 1, 70, 4],
    [1.5, 4, 52, 0.5],
  ];
  for (const [rc, numDecks, cardsSeen, expected] of trueCounts) {
    test(`trueCount(${rc}, ${numDecks}, ${cardsSeen}) is ${expected}`, () => {
      assert.equal(count.trueCount(rc, numDecks, cardsSeen), expected);
    });
  }
});

describe('scale normalisation', () => {
  for (const [key, perDeck, factor] of SCALES) {
    test(`${key}: deck variance ${perDeck}/52, scale factor ${factor}`, () => {
      const variance = count.deckVariance(count.systems[key].tags);
      assert.ok(Math.abs(variance * 52 - perDeck) < 1e-9, `${key} variance ${variance}`);
      assert.equal(count.systemScaleFactor(key).toFixed(4), factor);
    });
  }

  test('Hi-Lo factor is exactly 1; Zen and Omega II are identical', () => {
    assert.equal(count.systemScaleFactor('hilo'), 1);
    assert.equal(count.systemScaleFactor('zen'), count.systemScaleFactor('omega2'));
  });

  test('an unknown system has factor 1 and leaves the true count unchanged', () => {
    for (const key of ['nosuch', '', undefined, 'toString']) {
      assert.equal(count.systemScaleFactor(key), 1, `factor of ${String(key)}`);
      assert.equal(count.hiloEquivalentTC(2.7, key), 2.7, `tc under ${String(key)}`);
    }
  });

  // [tags, variance]: ranks missing count 0; J, Q and K are never consulted.
  const variances = [
    [{}, 0],
    [{ '10': -1 }, 16 / 52],
    [{ 'A': 2 }, 16 / 52],
    [{ 'J': 5, 'Q': 5, 'K': 5 }, 0],
    [{ '2': 1, 'X': 9 }, 4 / 52],
    [null, 0],
    [undefined, 0],
  ];
  for (const [tags, expected] of variances) {
    test(`deckVariance(${JSON.stringify(tags)}) is ${expected}`, () => {
      assert.equal(count.deckVariance(tags), expected);
    });
  }

  // [tc, system key, Hi-Lo-equivalent, tolerance]
  const equivalents = [
    [3.5778, 'omega2', 2.0, 1e-4],
    [2, 'hiopt1', 2.236, 1e-3],
    [-1, 'hilo', -1, 0],
    [1, 'omega2', 0.559, 1e-3],
    [0.5, 'wonghalves', 0.477, 1e-3],
    [-2, 'zen', -1.118, 1e-3],
    [1.6733, 'hiopt2', 1.0, 1e-4],
    [0, 'ko', 0, 0],
  ];
  for (const [tc, key, expected, tolerance] of equivalents) {
    test(`hiloEquivalentTC(${tc}, ${key}) is about ${expected}`, () => {
      const value = count.hiloEquivalentTC(tc, key);
      assert.ok(Math.abs(value - expected) <= tolerance, `got ${value}`);
    });
  }

  test('a Wong Halves running count of 1.5 with 3 decks left', () => {
    const tc = count.trueCount(1.5, 6, 156);
    assert.equal(tc, 0.5);
    assert.ok(Math.abs(count.hiloEquivalentTC(tc, 'wonghalves') - 0.477) < 1e-3);
  });
});
