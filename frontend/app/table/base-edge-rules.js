// Which rules the advantage meter's starting house edge depends on, and the
// key of its table (base-edges.js) for a deck count and those rules. The
// meter starts from a worked-out edge for 6 and 8 decks only.
import { BLACKJACK_PAYS, DOUBLE_RULES, SPLIT_HANDS } from './table-rules.js';

export const BASE_EDGE_DECKS = Object.freeze([6, 8]);
const RULESETS = Object.freeze(['s17', 'h17', 'enhc_s17', 'enhc_h17']);
const PEEK_RULESETS = Object.freeze(['s17', 'h17']);

// rules: { ruleset, dasAllowed, surrender, blackjackPays, doubleRule,
// splitHands, resplitAces }, as tableRulesOf gives them (surrender only where
// the dealer peeks, aces split again only with three or four hands). "sp2"
// is a table that splits to two hands; "sp4rsa" one that splits to four,
// aces too.
export function baseEdgeKey(numDecks, rules) {
  const split = 'sp' + (rules.splitHands || 2) + (rules.splitHands > 2 && rules.resplitAces ? 'rsa' : '');
  return [numDecks, rules.ruleset, rules.dasAllowed ? 'das' : 'nodas', rules.surrender ? 'ls' : 'nols',
    rules.blackjackPays, rules.doubleRule, split].join('|');
}

// The ways a pair may split, in the order baseEdgeRules lists them, and each
// one's last part of the key.
const SPLITS = Object.freeze(SPLIT_HANDS.flatMap((splitHands) => (splitHands > 2 ? [false, true] : [false])
  .map((resplitAces) => Object.freeze({ splitHands, resplitAces }))));
export const BASE_EDGE_SPLIT_KEYS = Object.freeze(SPLITS.map((split) => baseEdgeKey(0, split).split('|').pop()));

// Every combination of rules a table can have, surrender only with the peek,
// resplit aces only with more than two hands; the ways to split vary
// fastest.
export function baseEdgeRules() {
  const splits = SPLITS;
  const all = [];
  for (const ruleset of RULESETS) {
    for (const dasAllowed of [true, false]) {
      for (const surrender of PEEK_RULESETS.includes(ruleset) ? [false, true] : [false]) {
        for (const blackjackPays of BLACKJACK_PAYS) {
          for (const doubleRule of DOUBLE_RULES) {
            for (const split of splits) all.push({ ruleset, dasAllowed, surrender, blackjackPays, doubleRule, ...split });
          }
        }
      }
    }
  }
  return all;
}
