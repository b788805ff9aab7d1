// The exact expected values of the EV row, worked out by the advantage engine
// in the EV worker, away from the page's thread (ev-worker-main.js). Reads
// nothing but its two arguments.

// The value of every option the request marks open, in units of the initial
// bet, for the hand against the up-card over the shoe left by the tallies.
// An option the engine cannot value (or that is not open) is null; a shoe or
// ruleset the engine refuses leaves every option null.
//
// request: { hand, upcard, numDecks, rankCounts, ruleset, dasAllowed,
//            open: { stand, hit, double, split } }
export function computeExactEVs(engine, request) {
  const values = { stand: null, hit: null, double: null, split: null };
  const open = request.open || {};
  const hand = request.hand;
  let shoe;
  let rules;
  let dealer;
  try {
    shoe = engine.remainingShoe(request.numDecks, request.rankCounts);
    rules = engine.getGameRules({
      ruleset: request.ruleset,
      numDecks: request.numDecks,
      dasAllowed: request.dasAllowed,
    });
    // Where the dealer has a hole card, a ten or an ace up is checked for
    // blackjack before anyone acts: the player only ever decides against a
    // dealer known to have none. Without a hole card nothing is known yet.
    if (!rules.europeanNoHoleCard && (request.upcard === '10' || request.upcard === 'A')) {
      rules.blackjackCheckedNoBJ = true;
    }
    dealer = engine.dealerOutcomesFromUpcard(request.upcard, shoe, rules);
  } catch (error) {
    return values;
  }

  function valueOf(evaluate) {
    try {
      const value = evaluate();
      return typeof value === 'number' && Number.isFinite(value) ? value : null;
    } catch (error) {
      return null;
    }
  }

  // Each hand of a split takes its second card from the shoe left after the
  // pair and is then played at its best: standing or hitting on, or doubling
  // where doubling after a split is allowed. Both hands meet the same shoe, so
  // the pair is worth twice one hand.
  function splitValue() {
    const pairRank = hand[0];
    const ranks = shoe.ranks;
    let total = 0;
    for (const rank of Object.keys(ranks)) total += ranks[rank];
    if (total < 2) throw new Error('At least two cards are required to split');
    let oneHand = 0;
    for (const rank of Object.keys(ranks)) {
      const count = ranks[rank];
      if (!(count > 0)) continue;
      const rest = Object.assign({}, ranks);
      rest[rank] = count - 1;
      const after = { ranks: rest, totalCards: total - 1 };
      const cards = [pairRank, rank];
      let best = engine.bestSplitHandEV(cards, after, dealer, rules);
      if (request.dasAllowed) best = Math.max(best, engine.doubleEV(cards, after, dealer, rules));
      oneHand += (count / total) * best;
    }
    return 2 * oneHand;
  }

  if (open.stand) values.stand = valueOf(() => engine.standEV(hand, dealer, rules));
  if (open.hit) values.hit = valueOf(() => engine.hitEV(hand, shoe, dealer, rules));
  if (open.double) values.double = valueOf(() => engine.doubleEV(hand, shoe, dealer, rules));
  if (open.split) values.split = valueOf(splitValue);
  return values;
}
