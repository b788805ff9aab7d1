// Basic strategy for four to eight decks, dealer standing on soft 17, double
// after split allowed, no surrender. Other rulesets are layered on top by the
// rule engine; only the pair table carries a no-double-after-split variant.
(function () {
  'use strict';

  const hasOwn = (record, key) => record != null && Object.prototype.hasOwnProperty.call(record, key);

  function deepFreeze(value) {
    if (value !== null && typeof value === 'object' && !Object.isFrozen(value)) {
      Object.freeze(value);
      for (const key of Object.keys(value)) deepFreeze(value[key]);
    }
    return value;
  }

  // Each row lists the action against the dealer's 2, 3, ... 9, 10, A.
  const hardRows = deepFreeze({
    upTo8: 'HHHHHHHHHH',
    9: 'HDDDDHHHHH',
    10: 'DDDDDDDDHH',
    11: 'DDDDDDDDDH',
    12: 'HHSSSHHHHH',
    from13to16: 'SSSSSHHHHH',
    from17: 'SSSSSSSSSS',
  });

  const softRows = deepFreeze({
    upTo14: 'HHHDDHHHHH',
    from15to16: 'HHDDDHHHHH',
    17: 'HDDDDHHHHH',
    18: 'SDDDDSSHHH',
    from19: 'SSSSSSSSSS',
  });

  // Pairs whose play depends on doubling after the split carry both rows.
  const pairRows = deepFreeze({
    'A': { das: 'PPPPPPPPPP', noDas: 'PPPPPPPPPP' },
    '10': { das: 'SSSSSSSSSS', noDas: 'SSSSSSSSSS' },
    '9': { das: 'PPPPPSPPSS', noDas: 'PPPPPSPPSS' },
    '8': { das: 'PPPPPPPPPP', noDas: 'PPPPPPPPPP' },
    '7': { das: 'PPPPPPHHHH', noDas: 'PPPPPPHHHH' },
    '6': { das: 'PPPPPHHHHH', noDas: 'HPPPPHHHHH' },
    // Two fives are played as a hard 10.
    '5': { das: 'DDDDDDDDHH', noDas: 'DDDDDDDDHH' },
    '4': { das: 'HHHPPHHHHH', noDas: 'HHHHHHHHHH' },
    '3': { das: 'PPPPPPHHHH', noDas: 'HHPPPPHHHH' },
    '2': { das: 'PPPPPPHHHH', noDas: 'HHPPPPHHHH' },
  });

  function dealerNum(dealer) {
    return dealer === 'A' ? 11 : parseInt(dealer, 10);
  }

  // The cards handed in are always rank tokens; a dealer card off the table
  // still yields an action code rather than nothing.
  function cell(row, dealer) {
    const column = dealerNum(dealer) - 2;
    return Number.isInteger(column) && column >= 0 && column < row.length ? row[column] : 'H';
  }

  function hardAction(total, dealer) {
    let row;
    if (total <= 8) row = hardRows.upTo8;
    else if (total <= 9) row = hardRows[9];
    else if (total <= 10) row = hardRows[10];
    else if (total <= 11) row = hardRows[11];
    else if (total <= 12) row = hardRows[12];
    else if (total <= 16) row = hardRows.from13to16;
    else row = hardRows.from17;
    return cell(row, dealer);
  }

  function softAction(total, dealer) {
    let row;
    if (total <= 14) row = softRows.upTo14;
    else if (total <= 16) row = softRows.from15to16;
    else if (total <= 17) row = softRows[17];
    else if (total <= 18) row = softRows[18];
    else row = softRows.from19;
    return cell(row, dealer);
  }

  function pairAction(card, dealer, dasAllowed) {
    if (!hasOwn(pairRows, card)) return 'H';
    const rows = pairRows[card];
    return cell(dasAllowed === false ? rows.noDas : rows.das, dealer);
  }

  globalThis.QuorvelStrategy = Object.freeze({
    dealerNum,
    hardAction,
    softAction,
    pairAction,
    version: '3.0.0-alpha.4',
  });
}());
