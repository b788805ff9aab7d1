'use strict';
// Baseline for bench/advantage-engine.js: the dealer enumeration and the
// expected values written the plain way, recursive over card lists, a new shoe
// record for every draw and no hit-value cache. It visits the same sequences
// in the same order as the engine, so its results must match the engine's to
// the bit; the benchmark checks that before it reports any ratio.
// No input checking: the benchmark only feeds it valid shoes.

function handValue(cards) {
  let total = 0;
  let aces = 0;
  for (const card of cards) {
    if (card === 'A') {
      aces += 1;
      total += 1;
    } else {
      total += Number(card);
    }
  }
  let soft = false;
  if (aces > 0 && total + 10 <= 21) {
    total += 10;
    soft = true;
  }
  return { total, soft, bust: total > 21 };
}

function dealerMustHit(cards, rules) {
  const value = handValue(cards);
  if (value.bust) return false;
  if (value.total < 17) return true;
  if (value.total > 17) return false;
  return value.soft && Boolean(rules && rules.dealerHitsSoft17);
}

function shoeLess(shoe, rank) {
  const ranks = Object.assign({}, shoe.ranks);
  ranks[rank] -= 1;
  return { ranks, totalCards: shoe.totalCards - 1 };
}

function dealerOutcomes(dealerCards, shoe, rules) {
  const result = { 17: 0, 18: 0, 19: 0, 20: 0, 21: 0, blackjack: 0, bust: 0 };
  function explore(cards, current, probability) {
    const value = handValue(cards);
    if (value.bust) {
      result.bust += probability;
      return;
    }
    if (cards.length === 2 && value.total === 21) {
      result.blackjack += probability;
      return;
    }
    if (!dealerMustHit(cards, rules) || current.totalCards === 0) {
      result[value.total] = (result[value.total] || 0) + probability;
      return;
    }
    for (const rank of Object.keys(current.ranks)) {
      const count = current.ranks[rank];
      if (count > 0) {
        explore(cards.concat(rank), shoeLess(current, rank), probability * count / current.totalCards);
      }
    }
  }
  explore(dealerCards.slice(), shoe, 1);
  return result;
}

function dealerOutcomesFromUpcard(upcard, shoe, rules) {
  const combined = { 17: 0, 18: 0, 19: 0, 20: 0, 21: 0, blackjack: 0, bust: 0 };
  const checked = Boolean(rules && rules.blackjackCheckedNoBJ);
  const completing = upcard === 'A' ? '10' : upcard === '10' ? 'A' : null;
  const eligibleTotal = checked && completing ? shoe.totalCards - shoe.ranks[completing] : shoe.totalCards;
  for (const rank of Object.keys(shoe.ranks)) {
    const count = shoe.ranks[rank];
    if (count <= 0 || (checked && rank === completing)) continue;
    const inner = dealerOutcomes([upcard, rank], shoeLess(shoe, rank), rules);
    for (const key of Object.keys(combined)) combined[key] += (count / eligibleTotal) * inner[key];
  }
  return combined;
}

function standEV(cards, dealer, rules) {
  const value = handValue(cards);
  if (value.bust) return -1;
  const natural = cards.length === 2 && value.total === 21;
  const payout = rules && rules.blackjackPayout != null ? rules.blackjackPayout : 1.5;
  let ev = 0;
  for (const key of Object.keys(dealer)) {
    const probability = dealer[key];
    if (probability === 0) continue;
    let payoff;
    if (key === 'blackjack') payoff = natural ? 0 : -1;
    else if (natural) payoff = payout;
    else if (key === 'bust') payoff = 1;
    else payoff = value.total > Number(key) ? 1 : value.total < Number(key) ? -1 : 0;
    ev += probability * payoff;
  }
  return ev;
}

function hitEV(cards, shoe, dealer, rules) {
  if (handValue(cards).bust) return -1;
  let ev = 0;
  for (const rank of Object.keys(shoe.ranks)) {
    const count = shoe.ranks[rank];
    if (count <= 0) continue;
    const probability = count / shoe.totalCards;
    const next = cards.concat(rank);
    const value = handValue(next);
    if (value.bust) {
      ev -= probability;
      continue;
    }
    const stand = standEV(next, dealer, rules);
    let worth = stand;
    if (value.total < 21 && shoe.totalCards > 1) {
      worth = Math.max(stand, hitEV(next, shoeLess(shoe, rank), dealer, rules));
    }
    ev += probability * worth;
  }
  return ev;
}

function doubleEV(cards, shoe, dealer, rules) {
  let ev = 0;
  for (const rank of Object.keys(shoe.ranks)) {
    const count = shoe.ranks[rank];
    if (count > 0) ev += (count / shoe.totalCards) * standEV(cards.concat(rank), dealer, rules) * 2;
  }
  return ev;
}

function splitEV(cards, shoe, dealer, rules) {
  let ev = 0;
  for (const first of Object.keys(shoe.ranks)) {
    const firstCount = shoe.ranks[first];
    if (firstCount <= 0) continue;
    const afterFirst = shoeLess(shoe, first);
    for (const second of Object.keys(afterFirst.ranks)) {
      const secondCount = afterFirst.ranks[second];
      if (secondCount <= 0) continue;
      ev += (firstCount / shoe.totalCards) * (secondCount / afterFirst.totalCards) *
        (standEV([cards[0], first], dealer, rules) + standEV([cards[0], second], dealer, rules));
    }
  }
  return ev;
}

function hitOutcomes(cards, shoe) {
  const outcomes = [];
  for (const rank of Object.keys(shoe.ranks)) {
    const count = shoe.ranks[rank];
    if (count > 0) {
      outcomes.push({ probability: count / shoe.totalCards, playerCards: cards.concat(rank), remainingShoe: shoeLess(shoe, rank) });
    }
  }
  return outcomes;
}

function sequentialSplitEV(cards, shoe, dealer, rules) {
  let ev = 0;
  for (const first of Object.keys(shoe.ranks)) {
    const firstCount = shoe.ranks[first];
    if (firstCount <= 0) continue;
    const hand = [cards[0], first];
    const afterFirst = shoeLess(shoe, first);
    const stand = standEV(hand, dealer, rules);
    let branches = [{ probability: 1, ev: stand, remainingShoe: afterFirst }];
    if (handValue(hand).total < 21 && afterFirst.totalCards > 0) {
      const outcomes = hitOutcomes(hand, afterFirst);
      let hit = 0;
      for (const outcome of outcomes) hit += outcome.probability * standEV(outcome.playerCards, dealer, rules);
      if (hit > stand) {
        branches = outcomes.map((outcome) => ({
          probability: outcome.probability,
          ev: standEV(outcome.playerCards, dealer, rules),
          remainingShoe: outcome.remainingShoe,
        }));
      }
    }
    for (const branch of branches) {
      const left = branch.remainingShoe;
      for (const second of Object.keys(left.ranks)) {
        const secondCount = left.ranks[second];
        if (secondCount <= 0) continue;
        ev += (firstCount / shoe.totalCards) * branch.probability * (secondCount / left.totalCards) *
          (branch.ev + standEV([cards[0], second], dealer, rules));
      }
    }
  }
  return ev;
}

module.exports = {
  dealerOutcomes,
  dealerOutcomesFromUpcard,
  standEV,
  hitEV,
  doubleEV,
  splitEV,
  sequentialSplitEV,
};
