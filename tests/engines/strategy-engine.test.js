'use strict';
const { describe, test } = require('node:test');
const assert = require('node:assert/strict');
const { loadEngine } = require('../support/documents');

const { QuorvelStrategy: strategy } = loadEngine('strategy-engine');

// Columns of every table below: the dealer's up-card.
const DEALER = ['2', '3', '4', '5', '6', '7', '8', '9', '10', 'A'];

// Reads a printed row such as 'H D D D D H H H H H' into one code per up-card.
const codes = (row) => row.split(' ');

// [row as printed, the totals it covers, action against 2 3 4 5 6 7 8 9 10 A]
const HARD = [
  ['8 or less', [4, 5, 6, 7, 8], 'H H H H H H H H H H'],
  ['9', [9], 'H D D D D H H H H H'],
  ['10', [10], 'D D D D D D D D H H'],
  ['11', [11], 'D D D D D D D D D H'],
  ['12', [12], 'H H S S S H H H H H'],
  ['13 to 16', [13, 14, 15, 16], 'S S S S S H H H H H'],
  ['17 or more', [17, 18, 19, 20, 21], 'S S S S S S S S S S'],
];

// [row as printed, the soft totals it covers, action against 2 3 4 5 6 7 8 9 10 A]
const SOFT = [
  ['14 or less', [12, 13, 14], 'H H H D D H H H H H'],
  ['15, 16', [15, 16], 'H H D D D H H H H H'],
  ['17', [17], 'H D D D D H H H H H'],
  ['18', [18], 'S D D D D S S H H H'],
  ['19 or more', [19, 20, 21], 'S S S S S S S S S S'],
];

// [pair of, with double after split, without]; actions against 2 3 4 5 6 7 8 9 10 A
const PAIRS = [
  ['A', 'P P P P P P P P P P', 'P P P P P P P P P P'],
  ['10', 'S S S S S S S S S S', 'S S S S S S S S S S'],
  ['9', 'P P P P P S P P S S', 'P P P P P S P P S S'],
  ['8', 'P P P P P P P P P P', 'P P P P P P P P P P'],
  ['7', 'P P P P P P H H H H', 'P P P P P P H H H H'],
  ['6', 'P P P P P H H H H H', 'H P P P P H H H H H'],
  ['5', 'D D D D D D D D H H', 'D D D D D D D D H H'],
  ['4', 'H H H P P H H H H H', 'H H H H H H H H H H'],
  ['3', 'P P P P P P H H H H', 'H H P P P P H H H H'],
  ['2', 'P P P P P P H H H H', 'H H P P P P H H H H'],
];

describe('interface', () => {
  test('publishes exactly its members and version, frozen', () => {
    assert.deepEqual(Object.keys(strategy).sort(), ['dealerNum', 'hardAction', 'pairAction', 'softAction', 'version']);
    assert.equal(strategy.version, '3.0.0-alpha.4');
    assert.ok(Object.isFrozen(strategy));
    assert.throws(() => { strategy.hardAction = () => 'S'; }, TypeError);
  });

  test('leaks nothing else onto the global object', () => {
    assert.deepEqual(Object.keys(loadEngine('strategy-engine')).filter((k) => k !== 'console'), ['QuorvelStrategy']);
  });

  test('dealerNum: 11 for an ace, the decimal value otherwise', () => {
    assert.deepEqual(DEALER.map(strategy.dealerNum), [2, 3, 4, 5, 6, 7, 8, 9, 10, 11]);
  });
});

describe('hard table', () => {
  for (const [label, totals, row] of HARD) {
    test(`hard ${label}`, () => {
      for (const total of totals) {
        codes(row).forEach((code, i) => {
          assert.equal(strategy.hardAction(total, DEALER[i]), code, `hard ${total} against ${DEALER[i]}`);
        });
      }
    });
  }

  test('totals beyond the printed rows take the nearest end row', () => {
    for (const dealer of DEALER) {
      assert.equal(strategy.hardAction(2, dealer), 'H', `hard 2 against ${dealer}`);
      assert.equal(strategy.hardAction(0, dealer), 'H', `hard 0 against ${dealer}`);
      assert.equal(strategy.hardAction(26, dealer), 'S', `hard 26 against ${dealer}`);
    }
  });
});

describe('soft table', () => {
  for (const [label, totals, row] of SOFT) {
    test(`soft ${label}`, () => {
      for (const total of totals) {
        codes(row).forEach((code, i) => {
          assert.equal(strategy.softAction(total, DEALER[i]), code, `soft ${total} against ${DEALER[i]}`);
        });
      }
    });
  }
});

describe('pair table', () => {
  for (const [card, withDas, withoutDas] of PAIRS) {
    test(`pair of ${card}, with and without double after split`, () => {
      codes(withDas).forEach((code, i) => {
        assert.equal(strategy.pairAction(card, DEALER[i], true), code, `${card},${card} against ${DEALER[i]}, DAS`);
      });
      codes(withoutDas).forEach((code, i) => {
        assert.equal(strategy.pairAction(card, DEALER[i], false), code, `${card},${card} against ${DEALER[i]}, no DAS`);
      });
    });
  }

  test('double after split counts as allowed unless the flag is exactly false', () => {
    for (const flag of [undefined, null, 0, '', 'no', true]) {
      assert.equal(strategy.pairAction('6', '2', flag), 'P', `6,6 against 2 with flag ${String(flag)}`);
      assert.equal(strategy.pairAction('4', '5', flag), 'P', `4,4 against 5 with flag ${String(flag)}`);
      assert.equal(strategy.pairAction('2', '3', flag), 'P', `2,2 against 3 with flag ${String(flag)}`);
    }
    assert.equal(strategy.pairAction('6', '2'), 'P', 'flag left out');
  });

  test('a pair token outside the table gives "H"', () => {
    for (const card of ['J', 'K', '1', '11', '', undefined, 'toString', '__proto__']) {
      for (const dealer of ['2', '6', 'A']) {
        assert.equal(strategy.pairAction(card, dealer, true), 'H', `pair of ${String(card)} against ${dealer}`);
      }
    }
  });
});

describe('dealer card off the table', () => {
  test('every table still answers with an action code', () => {
    for (const dealer of ['1', '12', 'K', '', undefined]) {
      assert.equal(strategy.hardAction(11, dealer), 'H', `hard 11 against ${String(dealer)}`);
      assert.equal(strategy.softAction(18, dealer), 'H', `soft 18 against ${String(dealer)}`);
      assert.equal(strategy.pairAction('8', dealer, true), 'H', `8,8 against ${String(dealer)}`);
    }
  });
});
