'use strict';
const { before, describe, test } = require('node:test');
const assert = require('node:assert/strict');
const { importApp } = require('../../support/modules');

let lastCardChips, penetrationInfo, advantageMeter, playerEdgeView, compositionEntries, compositionWarningText;
before(async () => {
  ({ lastCardChips, penetrationInfo, advantageMeter, playerEdgeView, compositionEntries, compositionWarningText } =
    await importApp('table/shoe-status.js'));
});

const near = (actual, expected, message) =>
  assert.ok(Math.abs(actual - expected) < 1e-9, `${message}: ${actual} is not ${expected}`);

describe('last cards', () => {
  const entries = (cards) => cards.map((card, i) => ({ card, section: ['other', 'mine', 'dealer'][i % 3], handIndex: 0 }));

  test('none entered: no chips', () => {
    assert.equal(lastCardChips([]).length, 0);
  });

  test('the last ten of all sections, oldest first, labelled and grouped by rank', () => {
    const cards = ['A', '2', '3', '4', '5', '6', '7', '8', '9', '10', 'A'];
    const chips = Array.from(lastCardChips(entries(cards)), (c) => [c.label, c.group]);
    assert.deepEqual(chips, [
      ['2', 'rank-low'], ['3', 'rank-low'], ['4', 'rank-low'], ['5', 'rank-low'], ['6', 'rank-low'],
      ['7', 'rank-mid'], ['8', 'rank-mid'], ['9', 'rank-mid'], ['10-K', 'rank-high'], ['A', 'rank-high'],
    ]);
  });

  test('fewer than ten: all of them', () => {
    assert.deepEqual(Array.from(lastCardChips(entries(['10', '4'])), (c) => c.label), ['10-K', '4']);
  });
});

describe('penetration line', () => {
  // [decks, cards seen, cut %, text, state class]
  const cases = [
    [8, 0, 50, 'Penetration: 0% • cut at 50% — 208 cards to cut', ''],
    [8, 100, 75, 'Penetration: 24% • cut at 75% — 212 cards to cut', ''],
    [8, 218, 75, 'Penetration: 52% • cut at 75% — 94 cards to cut', ''],
    [8, 219, 75, 'Penetration: 53% • cut at 75% — 93 cards to cut', 'pen-deep'],
    [8, 311, 75, 'Penetration: 75% • cut at 75% — 1 cards to cut', 'pen-deep'],
    [8, 312, 75, 'Penetration: 75% • cut at 75% — past typical cut card', 'pen-past'],
    [8, 500, 75, 'Penetration: 120% • cut at 75% — past typical cut card', 'pen-past'],
    [2, 13, 75, 'Penetration: 13% • cut at 75% — 65 cards to cut', ''],
    [6, 0, 62.5, 'Penetration: 0% • cut at 62.5% — 195 cards to cut', ''],
    // A cut between two cards: 52 x 0.625 = 32.5 cards, a half rounds up.
    [1, 0, 62.5, 'Penetration: 0% • cut at 62.5% — 33 cards to cut', ''],
    [1, 32, 62.5, 'Penetration: 62% • cut at 62.5% — 1 cards to cut', 'pen-deep'],
    [1, 33, 62.5, 'Penetration: 63% • cut at 62.5% — past typical cut card', 'pen-past'],
    [1, 1, 1, 'Penetration: 2% • cut at 1% — past typical cut card', 'pen-past'],
    [4, 0, 99, 'Penetration: 0% • cut at 99% — 206 cards to cut', ''],
  ];
  for (const [decks, seen, pct, text, stateClass] of cases) {
    test(`${decks} decks, ${seen} seen, cut at ${pct}%`, () => {
      assert.deepEqual({ ...penetrationInfo(decks, seen, pct) }, { text, stateClass });
    });
  }
});

describe('shoe advantage meter', () => {
  // The starting edges are the exact engine's values of a round from the full
  // shoe (base-edges.js; the exact engine's tests check the table): 8 decks,
  // "s17", DAS, 3:2, no surrender, any double: 0.48578 %.
  // [decks, cards seen, running count, ruleset, table rules, pointer %, text, tone]
  const cases = [
    [8, 0, 0, 's17', undefined, 50 - 12.5 * 0.48578, 'House Edge: 0.49%', 'bad'],
    [6, 104, 10, 'h17', undefined, 50 + 12.5 * (0.5 * 2.5 - 0.66895), 'Player Edge: +0.58%', 'good'],
    [8, 208, -10, 's17', undefined, 50 + 12.5 * (0.5 * -2.5 - 0.48578), 'House Edge: 1.74%', 'bad'],
    // Thirteen or fewer cards left: decks left stays at 0.25.
    [8, 410, 8, 's17', undefined, 100, 'Player Edge: +15.51%', 'good'],
    [8, 600, -8, 's17', undefined, 0, 'House Edge: 16.49%', 'bad'],
    // Each ruleset's starting value.
    [6, 0, 0, 's17', undefined, 50 - 12.5 * 0.45688, 'House Edge: 0.46%', 'bad'],
    [6, 0, 0, 'h17', undefined, 50 - 12.5 * 0.66895, 'House Edge: 0.67%', 'bad'],
    [6, 0, 0, 'enhc_s17', undefined, 50 - 12.5 * 0.56608, 'House Edge: 0.57%', 'bad'],
    [6, 0, 0, 'enhc_h17', undefined, 50 - 12.5 * 0.77904, 'House Edge: 0.78%', 'bad'],
    [8, 0, 0, 'h17', undefined, 50 - 12.5 * 0.69928, 'House Edge: 0.70%', 'bad'],
    [8, 0, 0, 'enhc_s17', undefined, 50 - 12.5 * 0.59555, 'House Edge: 0.60%', 'bad'],
    [8, 0, 0, 'enhc_h17', undefined, 50 - 12.5 * 0.8092, 'House Edge: 0.81%', 'bad'],
    // The table's own rules move it: late surrender, 6:5, a doubling limit, no DAS.
    [8, 0, 0, 'h17', { dasAllowed: true, surrender: true, blackjackPays: '3:2', doubleRule: 'any' },
      50 - 12.5 * 0.60762, 'House Edge: 0.61%', 'bad'],
    [8, 0, 0, 's17', { dasAllowed: true, surrender: false, blackjackPays: '6:5', doubleRule: 'any' },
      50 - 12.5 * 1.84376, 'House Edge: 1.84%', 'bad'],
    [8, 0, 0, 's17', { dasAllowed: false, surrender: false, blackjackPays: '3:2', doubleRule: 'any' },
      50 - 12.5 * 0.6072, 'House Edge: 0.61%', 'bad'],
    [6, 0, 0, 's17', { dasAllowed: true, surrender: true, blackjackPays: '6:5', doubleRule: '10-11' },
      50 - 12.5 * 1.93336, 'House Edge: 1.93%', 'bad'],
    // Splits to three or four hands, aces again too.
    [8, 0, 0, 's17', { dasAllowed: true, surrender: false, blackjackPays: '3:2', doubleRule: 'any', splitHands: 4, resplitAces: true },
      50 - 12.5 * 0.35969, 'House Edge: 0.36%', 'bad'],
    [6, 0, 0, 'h17', { dasAllowed: true, surrender: false, blackjackPays: '3:2', doubleRule: 'any', splitHands: 3, resplitAces: false },
      50 - 12.5 * 0.62294, 'House Edge: 0.62%', 'bad'],
    // The system's own true count, halves included: 1.5 over 8 decks.
    [8, 0, 1.5, 's17', undefined, 50 + 12.5 * (0.5 * 1.5 / 8 - 0.48578), 'House Edge: 0.39%', 'bad'],
    // No entry for the deck count or the ruleset.
    [4, 0, 0, 's17', undefined, 50, 'House Edge: N/A', 'unknown'],
    [4, 100, 30, 'h17', undefined, 50, 'House Edge: N/A', 'unknown'],
    [1, 0, 0, 's17', undefined, 50, 'House Edge: N/A', 'unknown'],
    [2, 0, -6, 'enhc_s17', undefined, 50, 'House Edge: N/A', 'unknown'],
    [8, 0, 0, 'h19', undefined, 50, 'House Edge: N/A', 'unknown'],
    [8, 0, 0, '', undefined, 50, 'House Edge: N/A', 'unknown'],
  ];
  for (const [decks, seen, rc, ruleset, rules, pointer, text, tone] of cases) {
    test(`${decks} decks, ${seen} seen, running count ${rc}, ${JSON.stringify(ruleset)} ${rules ? JSON.stringify(rules) : ''}`, () => {
      const meter = advantageMeter(decks, seen, rc, ruleset, 'hilo', rules);
      near(meter.pointer, pointer, 'pointer');
      assert.deepEqual([meter.text, meter.tone], [text, tone]);
    });
  }

  // [player edge, text, tone: the style rules colour bad red, good green, even yellow]
  const edges = [
    [0, 'Even: 0.00%', 'even'],
    [-0, 'Even: 0.00%', 'even'],
    [-0.004, 'House Edge: 0.00%', 'bad'],
    [0.004, 'Player Edge: +0.00%', 'good'],
    [-0.005, 'House Edge: 0.01%', 'bad'],
    [0.125, 'Player Edge: +0.13%', 'good'],
    [-0.125, 'House Edge: 0.13%', 'bad'],
    [-1.69686, 'House Edge: 1.70%', 'bad'],
  ];
  for (const [edge, text, tone] of edges) {
    test(`player edge ${Object.is(edge, -0) ? '-0' : edge} reads ${text}`, () => {
      assert.deepEqual({ ...playerEdgeView(edge) }, { text, tone });
    });
  }
});

describe('shoe advantage meter under each counting system', () => {
  // Eight decks, "s17", sixteen 2s and eight 5s seen: 392 cards left. The
  // edge follows the Hi-Lo-equivalent true count, as the bet does, so the
  // systems differ only as far as their counts of these cards differ.
  // [system, running count, Hi-Lo-equivalent true count, pointer %, text]; the
  // starting edge 0.48578 %.
  const cases = [
    ['hilo', 24, 3.18367, 63.82571, 'Player Edge: +1.11%'],
    ['ko', 24, 3.03551, 62.89971, 'Player Edge: +1.03%'],
    ['hiopt1', 8, 1.18649, 51.34328, 'Player Edge: +0.11%'],
    ['hiopt2', 32, 2.53681, 59.78282, 'Player Edge: +0.78%'],
    ['omega2', 32, 2.37297, 58.75881, 'Player Edge: +0.70%'],
    ['zen', 32, 2.37297, 58.75881, 'Player Edge: +0.70%'],
    ['wonghalves', 20, 2.52959, 59.73772, 'Player Edge: +0.78%'],
  ];
  for (const [system, rc, normTc, pointer, text] of cases) {
    test(`${system}: ${text}, from the count the bet follows`, () => {
      const meter = advantageMeter(8, 24, rc, 's17', system);
      assert.ok(Math.abs(meter.pointer - pointer) < 1e-5, `pointer at ${meter.pointer}%, not ${pointer}%`);
      assert.deepEqual([meter.text, meter.tone], [text, 'good']);
      // The bet's count for the same cards.
      const tc = globalThis.QuorvelCount.trueCount(rc, 8, 24);
      assert.ok(Math.abs(globalThis.QuorvelCount.hiloEquivalentTC(tc, system) - normTc) < 1e-5);
    });
  }

  test('Hi-Opt II, sixteen 2s in a fresh 8-deck shoe: +0.14%, not the +0.55% of its own true count', () => {
    assert.equal(advantageMeter(8, 16, 16, 's17', 'hiopt2').text, 'Player Edge: +0.14%');
  });

  test('an empty or unknown system key reads the count as Hi-Lo', () => {
    for (const key of ['', undefined, 'abc']) {
      assert.equal(advantageMeter(8, 16, 16, 's17', key).text, 'Player Edge: +0.55%', String(key));
    }
  });
});

describe('composition warning', () => {
  const tallies = (fields) => ({ 2: 0, 3: 0, 4: 0, 5: 0, 6: 0, 7: 0, 8: 0, 9: 0, 10: 0, A: 0, ...fields });
  // [decks, tallies, entries]
  const cases = [
    [8, tallies({}), []],
    [1, tallies({ 10: 16, A: 4, 5: 4 }), []],
    [1, tallies({ 10: 17, A: 5 }), ['10-K: 17/16', 'A: 5/4']],
    [1, tallies({ A: 5 }), ['A: 5/4']],
    [1, tallies({ 10: 30 }), ['10-K: 30/16']],
    [2, tallies({ A: 9, 2: 9, 9: 8 }), ['2: 9/8', 'A: 9/8']],
    [8, tallies({ 7: 33, 10: 128 }), ['7: 33/32']],
    [1, { A: 5 }, ['A: 5/4']],
  ];
  for (const [decks, rankCounts, expected] of cases) {
    test(`${decks} decks, ${JSON.stringify(rankCounts)}`, () => {
      assert.deepEqual([...compositionEntries(rankCounts, decks)], expected);
    });
  }

  test('warning text', () => {
    assert.equal(compositionWarningText(['10-K: 17/16', 'A: 5/4']),
      '⚠ Composition error — more of a rank entered than exist in the shoe: 10-K: 17/16, A: 5/4. '
      + 'Check your entries or deck count.');
  });
});
