'use strict';
// How an index play's threshold is found: the Hi-Lo true count at which the
// play starts to be worth more than its fallback, on average over the shoes a
// player meets at that count.
//
// One sample is one decision at the table: a shoe of `decks` decks, the cards
// seen before the round (a random depth within the cut card), the player's two
// cards and the dealer's up-card. The true count is the tracker's: the Hi-Lo
// running count of every card seen, the round's own cards included, over the
// decks left. For each sample the advantage engine gives the exact expected
// values of the play and of its fallback over the cards still unseen; their
// difference is the sample's gain.
//
// Counts far from 0 are rare in play, so the samples are drawn at true counts
// spread evenly over a range and weighted back to how often each one arises
// in a dealt shoe (importance sampling): the seen cards are drawn as a random
// set with a given running count, and the sample carries the probability of
// that running count at that depth over the probability of having asked for
// it. Within each true-count bin the weighted mean gain is the value of the
// play there; the threshold is where that curve crosses zero.
//
// Nothing here knows the program's documents: the engine is passed in.

const CARD_ORDER = Object.freeze(['2', '3', '4', '5', '6', '7', '8', '9', '10', 'A']);
const HILO_TAGS = Object.freeze({ 2: 1, 3: 1, 4: 1, 5: 1, 6: 1, 7: 0, 8: 0, 9: 0, 10: -1, A: -1 });
const LOW = Object.freeze(['2', '3', '4', '5', '6']);
const NEUTRAL = Object.freeze(['7', '8', '9']);
const HIGH = Object.freeze(['10', 'A']);

// A small seeded generator (mulberry32), so that a derivation can be rerun to
// the same figures.
function seededRandom(seed) {
  let state = seed >>> 0;
  return function next() {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

function fullShoe(decks) {
  const counts = {};
  for (const rank of CARD_ORDER) counts[rank] = (rank === '10' ? 16 : 4) * decks;
  return counts;
}

function countOf(counts) {
  let total = 0;
  for (const rank of CARD_ORDER) total += counts[rank];
  return total;
}

function without(counts, cards) {
  const next = Object.assign({}, counts);
  for (const card of cards) {
    if (!(next[card] > 0)) throw new Error('no ' + card + ' left to take');
    next[card] -= 1;
  }
  return next;
}

function hiloSum(cards) {
  let sum = 0;
  for (const card of cards) sum += HILO_TAGS[card];
  return sum;
}

// The count engine's decks left, floor included.
function decksLeft(decks, cardsSeen) {
  return Math.max(0.25, (decks * 52 - cardsSeen) / 52);
}

// ---- Which two cards make the hand ------------------------------------------

// The two-card hands a row applies to, each weighted by how many ways it can
// be dealt from `counts`. A row on a hard total takes no pair (the advisor
// plays pairs by the pair table) and no ace (an ace makes the hand soft);
// `total` null takes every hand.
function twoCardHands(total, counts) {
  const hands = [];
  for (let i = 0; i < CARD_ORDER.length; i += 1) {
    for (let j = i; j < CARD_ORDER.length; j += 1) {
      const a = CARD_ORDER[i];
      const b = CARD_ORDER[j];
      if (total !== null && (a === b || a === 'A' || b === 'A' || cardValue(a) + cardValue(b) !== total)) continue;
      const weight = a === b ? counts[a] * (counts[a] - 1) / 2 : counts[a] * counts[b];
      if (weight > 0) hands.push({ cards: [a, b], weight });
    }
  }
  return hands;
}

function cardValue(card) {
  if (card === 'A') return 11;
  return Number(card);
}

function pickWeighted(random, items) {
  let sum = 0;
  for (const item of items) sum += item.weight;
  let point = random() * sum;
  for (const item of items) {
    point -= item.weight;
    if (point < 0) return item;
  }
  return items[items.length - 1];
}

// ---- Seen cards with a given running count ----------------------------------

const logFactorials = [0];
function logFactorial(n) {
  while (logFactorials.length <= n) {
    const k = logFactorials.length;
    logFactorials.push(logFactorials[k - 1] + Math.log(k));
  }
  return logFactorials[n];
}

function logChoose(n, k) {
  if (k < 0 || k > n) return -Infinity;
  return logFactorial(n) - logFactorial(k) - logFactorial(n - k);
}

function classSize(counts, ranks) {
  let size = 0;
  for (const rank of ranks) size += counts[rank];
  return size;
}

// The ways of taking `seen` cards out of `counts` with Hi-Lo running count
// `runningCount`, by how many high cards they hold: low − high = running
// count and low + neutral + high = seen. Each split carries its probability
// among all draws of `seen` cards.
function countSplits(counts, seen, runningCount) {
  const lowSize = classSize(counts, LOW);
  const neutralSize = classSize(counts, NEUTRAL);
  const highSize = classSize(counts, HIGH);
  const logAll = logChoose(lowSize + neutralSize + highSize, seen);
  const splits = [];
  for (let high = Math.max(0, -runningCount); high <= highSize; high += 1) {
    const low = runningCount + high;
    const neutral = seen - low - high;
    if (neutral < 0) break;
    const log = logChoose(lowSize, low) + logChoose(neutralSize, neutral) + logChoose(highSize, high) - logAll;
    if (log > -Infinity) splits.push({ low, neutral, high, probability: Math.exp(log) });
  }
  return splits;
}

// Probability that `seen` cards drawn from `counts` have this running count.
function runningCountProbability(counts, seen, runningCount) {
  let sum = 0;
  for (const split of countSplits(counts, seen, runningCount)) sum += split.probability;
  return sum;
}

function drawFromClass(random, counts, ranks, howMany, drawn) {
  let left = classSize(counts, ranks);
  for (let k = 0; k < howMany; k += 1) {
    let point = Math.floor(random() * left);
    for (const rank of ranks) {
      if (point < counts[rank]) {
        counts[rank] -= 1;
        drawn.push(rank);
        break;
      }
      point -= counts[rank];
    }
    left -= 1;
  }
}

// A random set of `seen` cards from `counts` whose running count is
// `runningCount`, every such set as likely as in a shuffled shoe. Returns the
// cards and what is left, or null when no such set exists.
function drawSeenCards(random, counts, seen, runningCount) {
  const splits = countSplits(counts, seen, runningCount);
  if (splits.length === 0) return null;
  const split = pickWeighted(random, splits.map((s) => ({ split: s, weight: s.probability }))).split;
  const left = Object.assign({}, counts);
  const cards = [];
  drawFromClass(random, left, LOW, split.low, cards);
  drawFromClass(random, left, NEUTRAL, split.neutral, cards);
  drawFromClass(random, left, HIGH, split.high, cards);
  return { cards, left };
}

// ---- One decision -----------------------------------------------------------

// How likely the sampler is to ask for running count `runningCount`: it draws
// a true count evenly from [low, high] and rounds true count × decks left,
// less the round's own tags, to the nearest whole count.
function askedProbability(runningCount, fixedTags, decks, range) {
  const from = Math.max(range[0], (runningCount + fixedTags - 0.5) / decks);
  const to = Math.min(range[1], (runningCount + fixedTags + 0.5) / decks);
  return Math.max(0, to - from) / (range[1] - range[0]);
}

// One decision for a row. `setting`: decks, upcard, hands (from
// twoCardHands), depths [first, last] as cards seen before the round, and
// tcRange [low, high] of true counts to sample. Returns null when the asked
// running count cannot occur at the drawn depth.
function sampleDecision(random, setting) {
  const { decks, upcard, hands, depths, tcRange } = setting;
  const hand = pickWeighted(random, hands).cards;
  const round = hand.concat(upcard);
  const pool = without(fullShoe(decks), round);
  const seen = depths[0] + Math.floor(random() * (depths[1] - depths[0] + 1));
  const decksAtDecision = decksLeft(decks, seen + round.length);
  const fixedTags = hiloSum(round);
  const asked = tcRange[0] + random() * (tcRange[1] - tcRange[0]);
  const runningCount = Math.round(asked * decksAtDecision - fixedTags);
  const natural = runningCountProbability(pool, seen, runningCount);
  if (!(natural > 0)) return null;
  const drawn = drawSeenCards(random, pool, seen, runningCount);
  return {
    cards: hand,
    upcard,
    decks,
    shoe: { ranks: drawn.left, totalCards: countOf(drawn.left) },
    trueCount: (runningCount + fixedTags) / decksAtDecision,
    weight: natural / askedProbability(runningCount, fixedTags, decksAtDecision, tcRange),
  };
}

// ---- What a play is worth ---------------------------------------------------

// The game rules a decision is valued under. Where the dealer has a hole card
// the player decides after the dealer has looked for blackjack and found none;
// without one a dealer blackjack takes every stake on the table.
function decisionRules(engine, ruleset, decks) {
  const rules = engine.getGameRules({ ruleset, numDecks: decks, dasAllowed: true });
  rules.blackjackCheckedNoBJ = !rules.europeanNoHoleCard;
  return rules;
}

// The gain of a row's play over its fallback for one decision, in initial
// bets. `kind`: "double" (double against hit), "stand" (stand against hit) or
// "insurance" (half a stake on a dealer blackjack, paid 2 to 1, against no
// insurance: the same under every ruleset, as it is settled on the ten share).
function playGain(engine, kind, decision, ruleset) {
  const { cards, upcard, shoe, decks } = decision;
  if (kind === 'insurance') return 1.5 * shoe.ranks['10'] / shoe.totalCards - 0.5;
  const rules = decisionRules(engine, ruleset, decks);
  const dealer = engine.dealerOutcomesFromUpcard(upcard, shoe, rules);
  const hit = engine.hitEV(cards, shoe, dealer, rules);
  if (kind === 'double') return engine.doubleEV(cards, shoe, dealer, rules) - hit;
  if (kind === 'stand') return engine.standEV(cards, dealer, rules) - hit;
  throw new Error('unknown kind of play: ' + kind);
}

// ---- From gains to a threshold ----------------------------------------------

// Weighted mean gain per true-count bin of `width`, each bin placed at the
// weighted mean true count of its samples. `samples`: [{ trueCount, weight,
// gain }]. `share` is a bin's part of all the weight; `effective` the number
// of equally weighted samples it is worth.
function gainCurve(samples, width) {
  const bins = new Map();
  let all = 0;
  for (const { trueCount, weight, gain } of samples) {
    if (!(weight > 0)) continue;
    const key = Math.round(trueCount / width);
    let bin = bins.get(key);
    if (!bin) {
      bin = { weight: 0, weightSquared: 0, trueCount: 0, gain: 0 };
      bins.set(key, bin);
    }
    bin.weight += weight;
    bin.weightSquared += weight * weight;
    bin.trueCount += weight * trueCount;
    bin.gain += weight * gain;
    all += weight;
  }
  return Array.from(bins.keys()).sort((a, b) => a - b).map((key) => {
    const bin = bins.get(key);
    return {
      trueCount: bin.trueCount / bin.weight,
      gain: bin.gain / bin.weight,
      share: bin.weight / all,
      effective: bin.weight * bin.weight / bin.weightSquared,
    };
  });
}

// Where the play starts to pay: the last rise of the curve from not paying
// to paying, placed by a straight line between the two bins around it.
// Bins worth fewer than `minEffective` samples are left out. Returns
// { kind: "crossing", at }, { kind: "always", from } when the play pays in
// every bin, or { kind: "never", upTo } when it pays in none at the top.
function crossingCount(curve, minEffective = 0) {
  const points = curve.filter((bin) => bin.effective >= minEffective);
  if (points.length === 0) throw new Error('no bin holds enough samples');
  const top = points[points.length - 1];
  if (!(top.gain > 0)) return { kind: 'never', upTo: top.trueCount };
  for (let i = points.length - 1; i > 0; i -= 1) {
    const below = points[i - 1];
    const above = points[i];
    if (below.gain <= 0) {
      const at = below.trueCount + (above.trueCount - below.trueCount) * (-below.gain) / (above.gain - below.gain);
      return { kind: 'crossing', at };
    }
  }
  return { kind: 'always', from: points[0].trueCount };
}

module.exports = {
  CARD_ORDER,
  HILO_TAGS,
  seededRandom,
  fullShoe,
  without,
  decksLeft,
  twoCardHands,
  countSplits,
  runningCountProbability,
  drawSeenCards,
  askedProbability,
  sampleDecision,
  decisionRules,
  playGain,
  gainCurve,
  crossingCount,
};
