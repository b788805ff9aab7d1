// The table's own rules beyond the ruleset and double after split: late
// surrender, what a blackjack pays and which two-card hands may double. The
// one place that says what each allows, for the advice, the EV row, the exact
// values and the drills alike.
import { QuorvelRules } from '../shared/engines.js';
import { computeHandValue } from '../shared/cards.js';

export const SURRENDER_RULES = Object.freeze(['none', 'late']);
export const BLACKJACK_PAYS = Object.freeze(['3:2', '6:5']);
export const DOUBLE_RULES = Object.freeze(['any', '9-11', '10-11']);

export const SPLIT_HANDS = Object.freeze([2, 3, 4]);

// The hard totals a restricted table lets a two-card hand double on.
const DOUBLE_TOTALS = Object.freeze({ '9-11': Object.freeze([9, 10, 11]), '10-11': Object.freeze([10, 11]) });

// Late surrender is given up after the dealer has checked for blackjack: a
// table without a hole card has no such check, and no late surrender.
export function dealerPeeks(ruleset) {
  return QuorvelRules.getRuleset(ruleset).holeCard === true;
}

export function surrenderOffered(surrenderRule, ruleset) {
  return surrenderRule === 'late' && dealerPeeks(ruleset);
}

// What a natural is paid per unit bet.
export function blackjackPayout(blackjackPays) {
  return blackjackPays === '6:5' ? 1.2 : 1.5;
}

// Whether the doubling rule lets a two-card hand double by its total: any two
// cards, or a hard 9 to 11 (10 and 11) only; a soft hand is never a hard
// total, whatever its low count.
export function doubleRuleAllows(hand, doubleRule) {
  const totals = DOUBLE_TOTALS[doubleRule];
  if (totals === undefined) return true;
  const { total, soft } = computeHandValue(hand);
  return !soft && totals.includes(total);
}

// The words that say why a double is not offered: "Double on 9, 10 and 11
// only".
export function doubleRuleReason(doubleRule) {
  return doubleRule === '10-11' ? 'Double on 10 and 11 only' : 'Double on 9, 10 and 11 only';
}

// The rules of a session as the decisions read them.
// Aces are split again only where more than two hands are allowed at all.
export function tableRulesOf(session) {
  const splitHands = SPLIT_HANDS.includes(session.splitHands) ? session.splitHands : 2;
  return {
    ruleset: session.ruleset,
    dasAllowed: session.dasAllowed !== false,
    surrender: surrenderOffered(session.surrenderRule, session.ruleset),
    blackjackPays: BLACKJACK_PAYS.includes(session.blackjackPays) ? session.blackjackPays : '3:2',
    doubleRule: DOUBLE_RULES.includes(session.doubleRule) ? session.doubleRule : 'any',
    splitHands,
    resplitAces: splitHands > 2 && session.resplitAces === true,
  };
}

// A key of the rules tableRulesOf gives: two sets of rules with the same key
// value every hand alike.
export function tableRulesKey(rules) {
  return rules.ruleset + '|' + rules.dasAllowed + '|' + rules.surrender + '|' + rules.doubleRule + '|' +
    rules.blackjackPays + '|' + rules.splitHands + '|' + rules.resplitAces;
}

// The header's words for the rules beyond the defaults: "LS", "6:5",
// "D9–11", "D10–11", "SP3" or "SP4" (split to that many hands), "RSA"
// (resplit aces); none for the defaults.
export function tableRuleTags(session) {
  const rules = tableRulesOf(session);
  const tags = [];
  if (rules.surrender) tags.push('LS');
  if (rules.blackjackPays === '6:5') tags.push('6:5');
  if (rules.doubleRule === '9-11') tags.push('D9\u201311');
  if (rules.doubleRule === '10-11') tags.push('D10\u201311');
  if (rules.splitHands > 2) tags.push('SP' + rules.splitHands);
  if (rules.resplitAces) tags.push('RSA');
  return tags;
}
