// The casino rulesets and the few cells in which each one departs from basic
// strategy, which is written for a dealer who stands on soft 17 and peeks.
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

  const DEFAULT_KEY = 's17';

  const rulesets = deepFreeze({
    s17: { key: 's17', name: 'S17 / Peek', dealerSoft17: 'stand', holeCard: true, peekAce: true, peekTen: true },
    h17: { key: 'h17', name: 'H17 / Peek', dealerSoft17: 'hit', holeCard: true, peekAce: true, peekTen: true },
    enhc_s17: { key: 'enhc_s17', name: 'ENHC / S17', dealerSoft17: 'stand', holeCard: false, peekAce: false, peekTen: false },
    enhc_h17: { key: 'enhc_h17', name: 'ENHC / H17', dealerSoft17: 'hit', holeCard: false, peekAce: false, peekTen: false },
  });

  function getRuleset(key) {
    return hasOwn(rulesets, key) ? rulesets[key] : rulesets[DEFAULT_KEY];
  }

  // Only basis, total or rank and the up-card decide: a three-card hard 11 or
  // soft 18 is changed like a two-card one, and whether a double can actually
  // be played is for the caller to judge.
  function applyRulesetOverrides(result, dealer, rulesetKey) {
    const ruleset = getRuleset(rulesetKey);
    const record = Object.assign({}, result);
    const { basis, total, rank } = record;
    let code = record.code;

    if (ruleset.dealerSoft17 === 'hit') {
      // Doubling 11 against an ace pays under H17 only because the dealer has
      // already looked for blackjack. Without a hole card a dealer blackjack
      // takes the doubled stake as well, and from a full six- or eight-deck
      // shoe the double is worth about -0.54 of a bet against -0.24 for a hit.
      if (basis === 'hard' && total === 11 && dealer === 'A' && ruleset.holeCard) code = 'D';
      if (basis === 'soft' && total === 18 && dealer === '2') code = 'D';
      if (basis === 'soft' && total === 19 && dealer === '6') code = 'D';
    }

    // Without a hole card the player loses doubled and split stakes to a
    // dealer blackjack, so the riskiest of those plays turn into hits.
    if (ruleset.holeCard === false) {
      if (basis === 'hard' && total === 11 && dealer === '10') code = 'H';
      if (basis === 'pair' && rank === '8' && (dealer === '10' || dealer === 'A')) code = 'H';
      if (basis === 'pair' && rank === 'A' && dealer === 'A') code = 'H';
    }

    record.code = code;
    return record;
  }

  globalThis.QuorvelRules = Object.freeze({
    rulesets,
    getRuleset,
    applyRulesetOverrides,
    version: '3.0.0-alpha.5',
  });
}());
