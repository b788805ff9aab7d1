// Advantage engine: the exact distribution of the dealer's final result from
// the cards left in the shoe, and the expected values of the player's options
// derived from it. Unlike the other engines it checks its inputs and throws.
(function publishAdvantageEngine(global) {
  'use strict';

  const CARD_ORDER = ['2', '3', '4', '5', '6', '7', '8', '9', '10', 'A'];
  const RULESETS = ['s17', 'h17', 'enhc_s17', 'enhc_h17'];
  const STANDARD_OUTCOMES = ['17', '18', '19', '20', '21', 'blackjack', 'bust'];
  const DEFAULT_BLACKJACK_PAYOUT = 1.5;
  const HIT_EV_CACHE_LIMIT = 10000;

  function fail(message) {
    throw new Error(message);
  }

  // Value of one card with every ace counted as 1; a token outside the ten
  // reads as its number, exactly as the hand valuation below reads it.
  function cardPoints(card) {
    if (card === 'A') return 1;
    if (card === '10') return 10;
    return Number(card);
  }

  function sumCounts(ranks) {
    let total = 0;
    for (const rank of Object.keys(ranks)) total += ranks[rank];
    return total;
  }

  // A derived shoe: one card of `rank` gone. `total` is the caller's sum of
  // counts, which is what the engine reads; `totalCards` is written for others.
  function shoeWithout(ranks, rank, total) {
    const next = Object.assign({}, ranks);
    next[rank] = ranks[rank] - 1;
    return { ranks: next, totalCards: total - 1 };
  }

  function readPayout(rules) {
    return rules && rules.blackjackPayout != null ? rules.blackjackPayout : DEFAULT_BLACKJACK_PAYOUT;
  }

  // ---- Shoe composition ------------------------------------------------------

  function remainingShoe(numDecks, rankCounts) {
    if (!Number.isInteger(numDecks) || numDecks < 1) fail('Invalid number of decks');
    const tallies = rankCounts == null ? {} : rankCounts;
    const ranks = {};
    let totalCards = 0;
    for (const rank of CARD_ORDER) {
      const full = (rank === '10' ? 16 : 4) * numDecks;
      const seen = tallies[rank] === undefined ? 0 : tallies[rank];
      if (!Number.isInteger(seen) || seen < 0 || seen > full) fail('Invalid card count for ' + rank);
      ranks[rank] = full - seen;
      totalCards += full - seen;
    }
    return { ranks, totalCards, decksRemaining: totalCards / 52 };
  }

  // ---- Rules, hand value, drawing rule ---------------------------------------

  function getGameRules(settings) {
    const ruleset = settings ? settings.ruleset : undefined;
    if (!RULESETS.includes(ruleset)) fail('Unsupported casino ruleset');
    return {
      decks: settings.numDecks,
      dealerHitsSoft17: ruleset === 'h17' || ruleset === 'enhc_h17',
      europeanNoHoleCard: ruleset === 'enhc_s17' || ruleset === 'enhc_h17',
      blackjackCheckedNoBJ: false,
      blackjackPayout: 1.5,
      surrender: false,
      doubleAnyTwo: true,
      doubleAfterSplit: settings.dasAllowed,
      maxSplitHands: 4,
      resplitAces: false,
      oneCardToSplitAces: true,
    };
  }

  function handValue(cards) {
    let total = 0;
    let aces = 0;
    for (const card of cards) {
      if (card === 'A') aces += 1;
      total += cardPoints(card);
    }
    let soft = false;
    if (aces > 0 && total + 10 <= 21) {
      total += 10;
      soft = true;
    }
    return { total, soft, bust: total > 21 };
  }

  // Written as three comparisons rather than `total === 17` so that the
  // enumeration below, which inlines the same test, agrees on every input.
  function mustDraw(total, soft, hitsSoft17) {
    if (total < 17) return true;
    if (total > 17) return false;
    return soft && hitsSoft17;
  }

  function dealerMustHit(cards, rules) {
    const value = handValue(cards);
    if (value.bust) return false;
    return mustDraw(value.total, value.soft, Boolean(rules && rules.dealerHitsSoft17));
  }

  // ---- Dealer enumeration ----------------------------------------------------
  //
  // Every sequence of draws is visited once, depth first, in the shoe's rank
  // order. The walk is the hot path of the whole engine, so it works on one
  // indexed copy of the counts (a card is taken before descending and put back
  // after) and carries the hand as running figures instead of a card list. The
  // sums it accumulates are added in visit order, so the results are the same
  // bits as a walk over card lists would give.

  let walkCounts = new Float64Array(16);
  let walkPoints = new Float64Array(16);
  let walkAces = new Uint8Array(16);
  let walkRanks = 0;
  let walkHitsSoft17 = false;
  const standing = new Float64Array(22); // integer totals 0..21
  const reached = new Uint8Array(22);
  let oddTotals = null; // totals outside 0..21 that a non-standard token makes
  let blackjackShare = 0;
  let bustShare = 0;

  function walk(hard, aces, cardsHeld, left, probability) {
    const soft = aces > 0 && hard + 10 <= 21;
    const total = soft ? hard + 10 : hard;
    if (total > 21) {
      bustShare += probability;
      return;
    }
    if (cardsHeld === 2 && total === 21) {
      blackjackShare += probability;
      return;
    }
    if (left === 0 || !(total < 17 || (!(total > 17) && soft && walkHitsSoft17))) {
      if (total >= 0 && total <= 21 && (total | 0) === total) {
        standing[total] += probability;
        reached[total] = 1;
      } else {
        if (oddTotals === null) oddTotals = {};
        oddTotals[total] = (oddTotals[total] || 0) + probability;
      }
      return;
    }
    for (let i = 0; i < walkRanks; i += 1) {
      const count = walkCounts[i];
      if (count > 0) {
        walkCounts[i] = count - 1;
        walk(hard + walkPoints[i], aces + walkAces[i], cardsHeld + 1, left - 1, probability * count / left);
        walkCounts[i] = count;
      }
    }
  }

  function checkDealerShoe(shoe) {
    const ranks = shoe.ranks;
    const keys = Object.keys(ranks);
    let sum = 0;
    for (const rank of keys) sum += ranks[rank];
    if (sum !== shoe.totalCards) fail('Shoe total does not match rank counts');
    for (const rank of keys) {
      const count = ranks[rank];
      if (!Number.isInteger(count) || count < 0) fail('Invalid remaining card quantity');
    }
    return keys;
  }

  function dealerOutcomes(dealerCards, shoe, rules) {
    if (!Array.isArray(dealerCards) || dealerCards.length === 0) fail('Dealer cards are required');
    const keys = checkDealerShoe(shoe);

    if (keys.length > walkCounts.length) {
      walkCounts = new Float64Array(keys.length);
      walkPoints = new Float64Array(keys.length);
      walkAces = new Uint8Array(keys.length);
    }
    walkRanks = keys.length;
    for (let i = 0; i < keys.length; i += 1) {
      walkCounts[i] = shoe.ranks[keys[i]];
      walkPoints[i] = cardPoints(keys[i]);
      walkAces[i] = keys[i] === 'A' ? 1 : 0;
    }
    let hard = 0;
    let aces = 0;
    for (const card of dealerCards) {
      if (card === 'A') aces += 1;
      hard += cardPoints(card);
    }
    walkHitsSoft17 = Boolean(rules && rules.dealerHitsSoft17);
    standing.fill(0);
    reached.fill(0);
    oddTotals = null;
    blackjackShare = 0;
    bustShare = 0;

    walk(hard, aces, dealerCards.length, shoe.totalCards, 1);

    const result = {};
    for (let total = 0; total < 17; total += 1) {
      if (reached[total]) result[total] = standing[total];
    }
    for (let total = 17; total <= 21; total += 1) result[total] = standing[total];
    result.blackjack = blackjackShare;
    result.bust = bustShare;
    if (oddTotals !== null) Object.assign(result, oddTotals);
    return result;
  }

  function completesBlackjack(upcard) {
    if (upcard === 'A') return '10';
    if (upcard === '10') return 'A';
    return null;
  }

  function dealerOutcomesFromUpcard(upcard, shoe, rules) {
    if (!upcard || !shoe || !shoe.ranks) fail('Upcard and remaining shoe are required');
    const ranks = shoe.ranks;
    const total = sumCounts(ranks);
    if (total !== shoe.totalCards || total <= 0) fail('Invalid remaining shoe');

    const checked = Boolean(rules && rules.blackjackCheckedNoBJ);
    const noHoleCard = Boolean(rules && rules.europeanNoHoleCard);
    const completing = completesBlackjack(upcard);
    const eligibleTotal = checked && completing !== null ? total - (ranks[completing] || 0) : total;

    const combined = {};
    for (const key of STANDARD_OUTCOMES) combined[key] = 0;
    let eligible = 0;
    for (const rank of Object.keys(ranks)) {
      const count = ranks[rank];
      if (!(count > 0)) continue;
      if (checked) {
        if (noHoleCard) fail('Blackjack check cannot be applied to ENHC rules');
        if (rank === completing) continue;
      }
      eligible += 1;
      const probability = count / eligibleTotal;
      const inner = dealerOutcomes([upcard, rank], shoeWithout(ranks, rank, total), rules);
      for (const key of STANDARD_OUTCOMES) combined[key] += probability * inner[key];
    }
    if (checked && eligible === 0) fail('No eligible dealer second cards');
    return combined;
  }

  // ---- Expected values -------------------------------------------------------

  // A dealer record read once into parallel lists, in the order of its
  // entries, entries of probability 0 left out: standing is valued many times
  // against the same record while the player's draws are walked.
  const BLACKJACK = 0;
  const BUST = 1;
  const TOTAL = 2;

  function prepareDealer(dealer) {
    const table = { probabilities: [], kinds: [], totals: [] };
    for (const key of Object.keys(dealer)) {
      const probability = dealer[key];
      if (probability === 0) continue;
      table.probabilities.push(probability);
      if (key === 'blackjack') {
        table.kinds.push(BLACKJACK);
        table.totals.push(0);
      } else if (key === 'bust') {
        table.kinds.push(BUST);
        table.totals.push(0);
      } else {
        table.kinds.push(TOTAL);
        table.totals.push(Number(key));
      }
    }
    return table;
  }

  // Value of standing on a hand that is not bust. A natural pushes a dealer
  // blackjack and is paid the payout against every other result.
  function standOnTotal(total, natural, table, payout) {
    const probabilities = table.probabilities;
    const kinds = table.kinds;
    const totals = table.totals;
    let ev = 0;
    for (let i = 0; i < probabilities.length; i += 1) {
      let payoff;
      if (kinds[i] === BLACKJACK) payoff = natural ? 0 : -1;
      else if (natural) payoff = payout;
      else if (kinds[i] === BUST) payoff = 1;
      else payoff = total > totals[i] ? 1 : total < totals[i] ? -1 : 0;
      ev += probabilities[i] * payoff;
    }
    return ev;
  }

  function standValue(cards, table, payout) {
    const value = handValue(cards);
    if (value.bust) return -1;
    return standOnTotal(value.total, cards.length === 2 && value.total === 21, table, payout);
  }

  function standEV(playerCards, dealerOutcomeRecord, rules) {
    return standValue(playerCards, prepareDealer(dealerOutcomeRecord), readPayout(rules));
  }

  // ---- Hit-value cache -------------------------------------------------------
  //
  // One entry per evaluated hand: the player's cards as a multiset, the shoe's
  // counts, the dealer record and the rules. At most HIT_EV_CACHE_LIMIT entries;
  // the oldest goes first and finding an entry does not refresh it.
  //
  // Entries are filed in two levels. The outer text is fixed for a whole
  // evaluation, the inner one changes with every card the player draws, so a
  // lookup only builds and hashes a short text. While the player draws, the
  // player's cards plus the shoe's counts stay the same deck, so when the cards
  // are texts and every count is a whole number up to 0xFFFF, the outer text
  // holds that deck with the rank names, dealer record and rules, and the inner
  // text is just the counts, one character each: the deck less the counts gives
  // back the cards, so no two different hands share a key. Any other input is
  // filed under the JSON text of { playerCards (sorted), ranks, dealerOutcomes,
  // rules } in an outer group of its own.

  const JSON_KEYED = '';
  const MAX_CHAR_COUNT = 0xffff;
  const hitGroups = new Map();
  // The insertion order, as a ring beside the maps: taking the first key from a
  // map's iterator slows down as deleted slots pile up at its front, which
  // turns steady eviction quadratic.
  const ringGroups = new Array(HIT_EV_CACHE_LIMIT);
  const ringOuter = new Array(HIT_EV_CACHE_LIMIT);
  const ringInner = new Array(HIT_EV_CACHE_LIMIT);
  let ringOldest = 0;
  let hitEntries = 0;

  function remember(outer, group, inner, value) {
    let slot;
    if (hitEntries >= HIT_EV_CACHE_LIMIT) {
      slot = ringOldest;
      const oldGroup = ringGroups[slot];
      oldGroup.delete(ringInner[slot]);
      if (oldGroup.size === 0 && hitGroups.get(ringOuter[slot]) === oldGroup) hitGroups.delete(ringOuter[slot]);
      ringOldest = (ringOldest + 1) % HIT_EV_CACHE_LIMIT;
    } else {
      slot = (ringOldest + hitEntries) % HIT_EV_CACHE_LIMIT;
      hitEntries += 1;
    }
    // A group that eviction emptied during this evaluation is filed again.
    if (group.size === 0) hitGroups.set(outer, group);
    group.set(inner, value);
    ringGroups[slot] = group;
    ringOuter[slot] = outer;
    ringInner[slot] = inner;
  }

  // Counts are small whole numbers almost always; their texts are made once.
  const countTexts = [];
  for (let count = 0; count <= 1024; count += 1) countTexts.push(String(count));

  function jsonValue(value) {
    if (Number.isInteger(value) && value >= 0 && value <= 1024) return countTexts[value];
    if (typeof value === 'number') return Number.isFinite(value) ? String(value) : 'null';
    return JSON.stringify(value);
  }

  // The player's draws are walked like the dealer's: one working copy of the
  // counts, a card taken before descending and put back after, the hand kept
  // as running figures plus the card list the JSON key needs.
  let hitRanks = [];
  let hitRankKeys = [];
  let hitCounts = [];
  let hitPoints = [];
  let hitAces = [];
  let hitHand = [];
  let hitTable = null;
  let hitPayout = DEFAULT_BLACKJACK_PAYOUT;
  let hitCompact = false;
  let hitOuter = JSON_KEYED;
  let hitGroup = null;
  let hitJsonTail = '';

  function innerKey() {
    if (hitCompact) return String.fromCharCode.apply(null, hitCounts);
    let ranksText = '{';
    for (let i = 0; i < hitRanks.length; i += 1) {
      if (i > 0) ranksText += ',';
      ranksText += hitRankKeys[i] + jsonValue(hitCounts[i]);
    }
    return '{"playerCards":' + JSON.stringify(hitHand.slice().sort()) + ',"ranks":' + ranksText + '},' + hitJsonTail;
  }

  function hitNode(hard, aces) {
    const key = innerKey();
    const cached = hitGroup.get(key);
    if (cached !== undefined) return cached;
    let total = 0;
    for (let i = 0; i < hitCounts.length; i += 1) total += hitCounts[i];
    if (total <= 0) fail('No cards remaining');

    const held = hitHand.length + 1;
    let ev = 0;
    for (let i = 0; i < hitCounts.length; i += 1) {
      const count = hitCounts[i];
      if (!(count > 0)) continue;
      const probability = count / total;
      const nextHard = hard + hitPoints[i];
      const nextAces = aces + hitAces[i];
      const nextTotal = nextAces > 0 && nextHard + 10 <= 21 ? nextHard + 10 : nextHard;
      if (nextTotal > 21) {
        ev -= probability;
        continue;
      }
      const stand = standOnTotal(nextTotal, held === 2 && nextTotal === 21, hitTable, hitPayout);
      let worth = stand;
      if (nextTotal < 21 && total > 1) {
        hitCounts[i] = count - 1;
        hitHand.push(hitRanks[i]);
        const hit = hitNode(nextHard, nextAces);
        hitHand.pop();
        hitCounts[i] = count;
        worth = Math.max(stand, hit);
      }
      ev += probability * worth;
    }
    remember(hitOuter, hitGroup, key, ev);
    return ev;
  }

  // The deck the player's cards and the shoe make together, as [card, count]
  // pairs sorted by card: the same for every hand an evaluation walks through.
  function deckOf(cards, rankNames, counts) {
    const deck = new Map();
    for (let i = 0; i < rankNames.length; i += 1) deck.set(rankNames[i], counts[i]);
    for (const card of cards) deck.set(card, (deck.get(card) || 0) + 1);
    return Array.from(deck.keys()).sort().map((card) => [card, deck.get(card)]);
  }

  function hitEV(playerCards, shoe, dealerOutcomeRecord, rules) {
    if (handValue(playerCards).bust) return -1;
    if (!shoe || !shoe.ranks) fail('Invalid remaining shoe');
    const ranks = shoe.ranks;
    // Before the dealer record is read: an empty shoe is reported as such. No
    // hand over an empty shoe is ever stored, so the cache could not answer.
    if (sumCounts(ranks) <= 0) fail('No cards remaining');
    const keyRules = rules == null ? {} : rules;
    hitRanks = Object.keys(ranks);
    hitCounts = hitRanks.map((rank) => ranks[rank]);
    hitPoints = hitRanks.map(cardPoints);
    hitAces = hitRanks.map((rank) => (rank === 'A' ? 1 : 0));
    hitHand = playerCards.slice();
    hitTable = prepareDealer(dealerOutcomeRecord);
    hitPayout = readPayout(rules);
    hitCompact = hitHand.every((card) => typeof card === 'string') &&
      hitCounts.every((count) => Number.isInteger(count) && count >= 0 && count <= MAX_CHAR_COUNT);
    if (hitCompact) {
      hitOuter = JSON.stringify({
        deck: deckOf(hitHand, hitRanks, hitCounts),
        ranks: hitRanks,
        dealerOutcomes: dealerOutcomeRecord,
        rules: keyRules,
      });
    } else {
      hitOuter = JSON_KEYED;
      hitRankKeys = hitRanks.map((rank) => JSON.stringify(rank) + ':');
      hitJsonTail = JSON.stringify({ dealerOutcomes: dealerOutcomeRecord, rules: keyRules }).slice(1);
    }
    hitGroup = hitGroups.get(hitOuter) || new Map();
    let hard = 0;
    let aces = 0;
    for (const card of playerCards) {
      if (card === 'A') aces += 1;
      hard += cardPoints(card);
    }
    return hitNode(hard, aces);
  }

  function doubleEV(playerCards, shoe, dealerOutcomeRecord, rules) {
    if (!shoe || !shoe.ranks) fail('Invalid remaining shoe');
    const ranks = shoe.ranks;
    const total = sumCounts(ranks);
    if (total <= 0) fail('No cards remaining');
    const payout = readPayout(rules);
    const table = prepareDealer(dealerOutcomeRecord);
    let ev = 0;
    for (const rank of Object.keys(ranks)) {
      const count = ranks[rank];
      if (!(count > 0)) continue;
      ev += (count / total) * standValue(playerCards.concat(rank), table, payout) * 2;
    }
    return ev;
  }

  function bestSplitHandEV(playerCards, shoe, dealerOutcomeRecord, rules) {
    const stand = standEV(playerCards, dealerOutcomeRecord, rules);
    if (handValue(playerCards).total >= 21) return stand;
    if (shoe && shoe.ranks && sumCounts(shoe.ranks) === 0) return stand;
    return Math.max(stand, hitEV(playerCards, shoe, dealerOutcomeRecord, rules));
  }

  function isPair(cards) {
    return Array.isArray(cards) && cards.length === 2 && cards[0] === cards[1];
  }

  function splitEV(playerCards, shoe, dealerOutcomeRecord, rules) {
    if (!isPair(playerCards)) fail('Split requires a pair of equal ranks');
    if (!shoe || !shoe.ranks) fail('Invalid remaining shoe');
    const ranks = shoe.ranks;
    const keys = Object.keys(ranks);
    const total = sumCounts(ranks);
    if (total < 2) fail('At least two cards are required');
    const pairRank = playerCards[0];
    const payout = readPayout(rules);
    const table = prepareDealer(dealerOutcomeRecord);
    let ev = 0;
    for (const first of keys) {
      const firstCount = ranks[first];
      if (!(firstCount > 0)) continue;
      const firstProbability = firstCount / total;
      const firstStand = standValue([pairRank, first], table, payout);
      for (const second of keys) {
        const secondCount = second === first ? ranks[second] - 1 : ranks[second];
        if (!(secondCount > 0)) continue;
        const secondProbability = secondCount / (total - 1);
        const secondStand = standValue([pairRank, second], table, payout);
        ev += firstProbability * secondProbability * (firstStand + secondStand);
      }
    }
    return ev;
  }

  function splitHandHitOutcomes(playerCards, shoe) {
    if (!shoe || !shoe.ranks) fail('Invalid remaining shoe');
    const ranks = shoe.ranks;
    const total = sumCounts(ranks);
    const outcomes = [];
    if (total <= 0) return outcomes;
    for (const rank of Object.keys(ranks)) {
      const count = ranks[rank];
      if (!(count > 0)) continue;
      outcomes.push({
        probability: count / total,
        playerCards: playerCards.concat(rank),
        remainingShoe: shoeWithout(ranks, rank, total),
      });
    }
    return outcomes;
  }

  // Standing against one hit and stand, for one hand of a split. Keeps the
  // hit outcomes and their values, which are the branches when it hits.
  function decideSplitHand(playerCards, shoe, table, payout) {
    const stand = standValue(playerCards, table, payout);
    const decision = { action: 'Stand', ev: stand, stand, outcomes: [], values: [] };
    if (handValue(playerCards).total >= 21) return decision;
    const outcomes = splitHandHitOutcomes(playerCards, shoe);
    if (outcomes.length === 0) return decision;
    let hit = 0;
    for (const outcome of outcomes) {
      const value = standValue(outcome.playerCards, table, payout);
      decision.values.push(value);
      hit += outcome.probability * value;
    }
    decision.outcomes = outcomes;
    if (hit > stand) {
      decision.action = 'Hit';
      decision.ev = hit;
    }
    return decision;
  }

  function splitHandDecisionEV(playerCards, shoe, dealerOutcomeRecord, rules) {
    const decision = decideSplitHand(playerCards, shoe, prepareDealer(dealerOutcomeRecord), readPayout(rules));
    return { action: decision.action, ev: decision.ev };
  }

  function standBranch(playerCards, shoe, table, payout) {
    return [{ probability: 1, ev: standValue(playerCards, table, payout), remainingShoe: shoe }];
  }

  function hitBranches(outcomes, values) {
    return outcomes.map((outcome, index) => ({
      probability: outcome.probability,
      ev: values[index],
      remainingShoe: outcome.remainingShoe,
    }));
  }

  // The dealer record is read only once a branch is valued, so an unsupported
  // action, a missing shoe or an empty one is reported as such whatever the
  // record holds.
  function splitHandActionOutcomes(playerCards, shoe, action, dealerOutcomeRecord, rules) {
    if (action === 'Stand') {
      return standBranch(playerCards, shoe, prepareDealer(dealerOutcomeRecord), readPayout(rules));
    }
    if (action === 'Hit') {
      const outcomes = splitHandHitOutcomes(playerCards, shoe);
      if (outcomes.length === 0) return [];
      const table = prepareDealer(dealerOutcomeRecord);
      const payout = readPayout(rules);
      return hitBranches(outcomes, outcomes.map((outcome) => standValue(outcome.playerCards, table, payout)));
    }
    return fail('Unsupported split hand action: ' + action);
  }

  function sequentialSplitEV(playerCards, shoe, dealerOutcomeRecord, rules) {
    if (!isPair(playerCards)) fail('Split requires a pair of equal ranks');
    if (!shoe || !shoe.ranks) fail('Invalid remaining shoe');
    const ranks = shoe.ranks;
    const total = sumCounts(ranks);
    if (total < 2) fail('At least two cards are required to split');
    const pairRank = playerCards[0];
    const payout = readPayout(rules);
    const table = prepareDealer(dealerOutcomeRecord);
    // The second hand stands on two cards: one value per card it can draw.
    const secondStands = new Map();
    const secondStand = (second) => {
      if (!secondStands.has(second)) secondStands.set(second, standValue([pairRank, second], table, payout));
      return secondStands.get(second);
    };
    let ev = 0;
    for (const first of Object.keys(ranks)) {
      const firstCount = ranks[first];
      if (!(firstCount > 0)) continue;
      const firstProbability = firstCount / total;
      const firstHand = [pairRank, first];
      const afterFirst = shoeWithout(ranks, first, total);
      const decision = decideSplitHand(firstHand, afterFirst, table, payout);
      const branches = decision.action === 'Hit'
        ? hitBranches(decision.outcomes, decision.values)
        : standBranch(firstHand, afterFirst, table, payout);
      for (const branch of branches) {
        const left = branch.remainingShoe.ranks;
        const leftTotal = sumCounts(left);
        if (leftTotal <= 0) fail('No cards remain for the second split hand');
        for (const second of Object.keys(left)) {
          const secondCount = left[second];
          if (!(secondCount > 0)) continue;
          const secondProbability = secondCount / leftTotal;
          ev += firstProbability * branch.probability * secondProbability * (branch.ev + secondStand(second));
        }
      }
    }
    return ev;
  }

  function getHitEVCacheSize() {
    return hitEntries;
  }

  global.QuorvelAdvantage = Object.freeze({
    remainingShoe,
    getGameRules,
    handValue,
    dealerMustHit,
    dealerOutcomes,
    dealerOutcomesFromUpcard,
    standEV,
    hitEV,
    doubleEV,
    splitEV,
    sequentialSplitEV,
    splitHandHitOutcomes,
    splitHandDecisionEV,
    splitHandActionOutcomes,
    bestSplitHandEV,
    getHitEVCacheSize,
  });
}(typeof globalThis !== 'undefined' ? globalThis : this));
