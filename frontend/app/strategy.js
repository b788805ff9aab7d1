'use strict';
// Basic action for a hand: classification, table lookup and the ruleset's
// overrides, plus the display forms of actions and rulesets.

const actionLabels = Object.freeze({ H: 'Hit', S: 'Stand', D: 'Double', P: 'Split' });

// Keyed by the label, since the Suggested Play box colours the text it shows.
const advisorActionClasses = Object.freeze({
  Hit: 'action-hit',
  Stand: 'action-stand',
  Double: 'action-double',
  Split: 'action-split',
});

function advisorActionClass(label) {
  return Object.prototype.hasOwnProperty.call(advisorActionClasses, label) ? advisorActionClasses[label] : '';
}

const rulesetLabels = Object.freeze({
  s17: '(S17)',
  h17: '(H17)',
  enhc_s17: '(ENHC · S17)',
  enhc_h17: '(ENHC · H17)',
});

const rulesetNames = Object.freeze({
  s17: 'S17',
  h17: 'H17',
  enhc_s17: 'ENHC · S17',
  enhc_h17: 'ENHC · H17',
});

// A pair is looked up as a pair, never by its total: two eights are not a hard
// 16, two aces not a soft 12.
function getBasicAction(cards, dealer, ruleset, dasAllowed) {
  if (cards.length !== 2 || cards[0] !== cards[1]) return getBasicActionByTotal(cards, dealer, ruleset);
  const result = {
    code: QuorvelStrategy.pairAction(cards[0], dealer, dasAllowed !== false),
    basis: 'pair',
    rank: cards[0],
  };
  return QuorvelRules.applyRulesetOverrides(result, dealer, ruleset || 's17');
}

// Any hand by its total, a pair too: the play of a pair that cannot be split.
// Soft 21 and busted hands fall to the hard table, clamped at 21 there, while
// the record keeps the true total.
function getBasicActionByTotal(cards, dealer, ruleset) {
  const { total, soft } = computeHandValue(cards);
  const result = soft && total <= 20
    ? { code: QuorvelStrategy.softAction(total, dealer), basis: 'soft', total }
    : { code: QuorvelStrategy.hardAction(Math.min(total, 21), dealer), basis: 'hard', total };
  return QuorvelRules.applyRulesetOverrides(result, dealer, ruleset || 's17');
}

// The training engine reaches basic strategy through this global name.
globalThis.QuorvelGetBasicAction = getBasicAction;
