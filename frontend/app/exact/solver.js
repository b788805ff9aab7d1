// The values of every hand, split and round over one shoe.
//
// The work is done in "unconditional" form: the dealer's second card is
// drawn after the player's cards (the cards are exchangeable, so the order in
// which they leave the shoe changes no probability), and a dealer blackjack
// is an outcome like any other. With the hole card and the peek, a doubled or
// split bet then loses only the initial bet to a blackjack: that is added
// back where the bet grows. The values a player sees once the dealer has
// checked are the conditional ones, (value + P(bj)) / (1 - P(bj)), worked out
// by the caller. Under every rule the order of the options is the same in
// both forms, so choosing in the unconditional form chooses right.

import { dealerAllUpcards, dealerFour, dealerOneUpcard, OUTCOMES, BLACKJACK, RANK_COUNT } from './dealer.js';
import { graph } from './hands.js';
import { PLAY } from './playbook.js';

const STRIDE = RANK_COUNT + 1;
const UPS = RANK_COUNT;
const NODE_OUTCOMES = UPS * OUTCOMES;
const ALL_UPCARDS = Object.freeze([1, 2, 3, 4, 5, 6, 7, 8, 9, 10]);

// The value of standing on total against one up-card's distribution at
// dist[at]: the dealer's totals above it beat it, its own ties, a blackjack
// beats it (a natural is settled apart), and everything else loses to it.
// Only the dealer's totals from max(total, 17) up are read.
function standValue(total, dist, at) {
  let value = 1 - 2 * dist[at + BLACKJACK];
  for (let k = 4; k >= 0; k -= 1) {
    const dealer = 17 + k;
    if (dealer > total) value -= 2 * dist[at + k];
    else {
      if (dealer === total) value -= dist[at + k];
      break;
    }
  }
  return value;
}

function sameRules(a, b) {
  return a.hitSoft17 === b.hitSoft17 && a.peek === b.peek && a.doubleAfterSplit === b.doubleAfterSplit &&
    a.blackjackPays === b.blackjackPays && a.surrender === b.surrender && a.doubleRule === b.doubleRule &&
    a.splitHands === b.splitHands && a.resplitAces === b.resplitAces && a.postSplit === b.postSplit &&
    a.playbook === b.playbook;
}

// The hard totals a two-card hand may double on under a restricted rule;
// soft hands may not double there at all.
const DOUBLE_TOTALS = Object.freeze({ '9-11': [9, 10, 11], '10-11': [10, 11] });

function mayDoubleOn(rules, hardTotal, soft) {
  const totals = DOUBLE_TOTALS[rules.doubleRule];
  return totals === undefined || (!soft && totals.includes(hardTotal));
}

// Late surrender in unconditional form: half the bet given up, unless the
// dealer holds a blackjack, which the peek finds first and which takes the
// whole bet. Conditioned on no blackjack, as the caller does, it is -1/2.
export function surrenderValue(blackjack) {
  return -0.5 * (1 + blackjack);
}

function valueTables(nodes) {
  const size = nodes * UPS;
  // best: what a hand is worth when it may only stand or hit on, as the
  // play after a hit chooses.
  return { stand: new Float64Array(size), hit: new Float64Array(size), double: new Float64Array(size), best: new Float64Array(size) };
}

// One solver keeps its tables from shoe to shoe: loading a new shoe only
// moves the generation on, so nothing is cleared or allocated again.
export class ShoeSolver {
  constructor() {
    this.counts = new Int32Array(STRIDE);
    this.cards = 0;
    this.rules = null;
    this.generation = 0;
    this.dist = new Float64Array(graph.count * NODE_OUTCOMES);
    // [node * 11]: every up-card computed; [node * 11 + up]: that one.
    this.distStamp = new Int32Array(graph.count * STRIDE);
    // The distributions of the shoe loaded before, kept while the shoe now
    // is that one less a single card (a tap): a multiset's cards out of this
    // shoe leave the same cards as that multiset and the tapped card out of
    // the one before, so its distribution is already known.
    this.before = { dist: new Float64Array(graph.count * NODE_OUTCOMES), distStamp: new Int32Array(graph.count * STRIDE), generation: 0 };
    this.tapped = 0;
    this.tables = [];
    this.left = new Int32Array(STRIDE);
    // Where a split hand's plays are decided by another table (see
    // evaluate), that table; null where each hand plays its own best.
    this.decider = null;
    // Resplits: the split hands of a shoe with more pair cards out, valued on
    // a solver of their own (made on first use), and what they give per pair
    // and up-card for this shoe (see splitParts).
    this.depleted = null;
    this.parts = [];
  }

  // counts[1..10]: the cards in the shoe before the hand and the up-card are
  // dealt. rules: { hitSoft17, peek, doubleAfterSplit, blackjackPays, surrender,
  // doubleRule, postSplit }.
  load(counts, rules) {
    let cards = 0;
    let tapped = 0;
    let differences = 0;
    for (let rank = 1; rank <= RANK_COUNT; rank += 1) {
      const change = this.counts[rank] - counts[rank];
      if (change !== 0) {
        differences += 1;
        tapped = change === 1 ? rank : -1;
      }
      cards += counts[rank];
    }
    const sameDealer = this.rules !== null && this.rules.hitSoft17 === rules.hitSoft17;
    // The same shoe under the same rules (the EV row's between the player's
    // own taps, the hand's and the up-card's cards being counted back in)
    // keeps every table it has.
    if (differences === 0 && this.rules !== null && sameRules(this.rules, rules)) return;
    this.tapped = sameDealer && differences === 1 && tapped > 0 ? tapped : 0;
    if (this.tapped !== 0) {
      const before = this.before;
      this.before = { dist: this.dist, distStamp: this.distStamp, generation: this.generation };
      this.dist = before.dist;
      this.distStamp = before.distStamp;
    }
    for (let rank = 1; rank <= RANK_COUNT; rank += 1) this.counts[rank] = counts[rank];
    this.cards = cards;
    this.rules = rules;
    this.generation += 1;
  }

  // Copies node's distribution from the shoe before the tap, where it was
  // computed from as low a total as needed now: for every up-card (up 0),
  // or for up alone (computed for it or for every up-card).
  reuse(node, up = 0) {
    const larger = graph.child[node * STRIDE + this.tapped];
    const before = this.before;
    if (larger < 0 || graph.lowest[larger] > graph.lowest[node]) return false;
    const stamp = larger * STRIDE;
    if (before.distStamp[stamp] === before.generation) {
      if (up === 0) {
        this.dist.set(before.dist.subarray(larger * NODE_OUTCOMES, (larger + 1) * NODE_OUTCOMES), node * NODE_OUTCOMES);
        return true;
      }
    } else if (up === 0 || before.distStamp[stamp + up] !== before.generation) return false;
    const from = larger * NODE_OUTCOMES + (up - 1) * OUTCOMES;
    this.dist.set(before.dist.subarray(from, from + OUTCOMES), node * NODE_OUTCOMES + (up - 1) * OUTCOMES);
    return true;
  }

  // Computes, four shoes at a time, the distributions of the nodes listed
  // that are not known yet: for every up-card (up 0) or for one.
  prepareDists(nodes, count, up) {
    const stamps = this.distStamp;
    const byLowest = [[], [], [], [], []];
    for (let index = 0; index < count; index += 1) {
      const node = nodes[index];
      const base = node * STRIDE;
      if (stamps[base] === this.generation || (up !== 0 && stamps[base + up] === this.generation)) continue;
      // Marked at once: a node listed twice is computed once.
      stamps[base + up] = this.generation;
      if (this.tapped !== 0 && this.reuse(node, up)) continue;
      byLowest[graph.lowest[node] - 17].push(node);
    }
    const lanes = this.lanes || (this.lanes = {
      counts: [0, 1, 2, 3].map(() => new Int32Array(STRIDE)),
      totals: [0, 0, 0, 0],
      offsets: [0, 0, 0, 0],
    });
    const nodeCounts = graph.cardCounts;
    for (let lowest = 17; lowest <= 21; lowest += 1) {
      const list = byLowest[lowest - 17];
      for (let start = 0; start < list.length; start += 4) {
        const used = Math.min(4, list.length - start);
        for (let lane = 0; lane < used; lane += 1) {
          const node = list[start + lane];
          const base = node * STRIDE;
          const left = lanes.counts[lane];
          let cards = this.cards;
          for (let rank = 1; rank <= RANK_COUNT; rank += 1) {
            left[rank] = this.counts[rank] - nodeCounts[base + rank];
            cards -= nodeCounts[base + rank];
          }
          lanes.totals[lane] = cards;
          lanes.offsets[lane] = node * NODE_OUTCOMES + (up === 0 ? 0 : (up - 1) * OUTCOMES);
        }
        dealerFour(lanes.counts, lanes.totals, used, this.rules.hitSoft17, lowest, up, this.dist, lanes.offsets);
      }
    }
  }

  table(extra) {
    if (!this.tables[extra]) this.tables[extra] = valueTables(graph.hands);
    return this.tables[extra];
  }

  // Offset of the dealer's distribution against up when node's cards are
  // out of the shoe, computed on first use.
  distAt(node, up, allUpcards) {
    const stamps = this.distStamp;
    const base = node * STRIDE;
    const at = node * NODE_OUTCOMES + (up - 1) * OUTCOMES;
    if (stamps[base] === this.generation || stamps[base + up] === this.generation) return at;
    if (this.tapped !== 0 && this.reuse(node, allUpcards ? 0 : up)) {
      stamps[base + (allUpcards ? 0 : up)] = this.generation;
      return at;
    }
    const left = this.left;
    const nodeCounts = graph.cardCounts;
    let cards = this.cards;
    for (let rank = 1; rank <= RANK_COUNT; rank += 1) {
      left[rank] = this.counts[rank] - nodeCounts[base + rank];
      cards -= nodeCounts[base + rank];
    }
    if (allUpcards) {
      dealerAllUpcards(left, cards, this.rules.hitSoft17, graph.lowest[node], this.dist, node * NODE_OUTCOMES);
      stamps[base] = this.generation;
    } else {
      dealerOneUpcard(left, cards, up, this.rules.hitSoft17, graph.lowest[node], this.dist, at);
      stamps[base + up] = this.generation;
    }
    return at;
  }

  // Stand, hit and double values of the hands of one kind, against the
  // up-cards asked, in unconditional form. extra 0: unsplit hands. extra p:
  // hands made by splitting a pair of p, each of which also has the other
  // pair card out of the shoe. root >= 0 limits the work to the hands that
  // can grow from that node.
  evaluate(extra, upcards, root) {
    const table = this.table(extra);
    if (this.evaluated(extra, upcards, root)) return table;
    const { stand, hit, double, best } = table;
    const { cardCounts, hard, total, size, child } = graph;
    const counts = this.counts;
    const rules = this.rules;
    const peek = rules.peek;
    const payout = rules.blackjackPays;
    const allUpcards = upcards.length === UPS;
    const unsplitChoice = extra !== 0 && rules.postSplit === 'unsplit';
    const unsplit = unsplitChoice ? this.tables[0] : null;
    // A split hand with more pair cards out than its own plays the choices
    // made for it with one pair card out (or as an unsplit hand would).
    const decider = extra !== 0 ? this.decider : null;
    // A fixed strategy's table (see playbook.js) decides every stand or hit
    // instead, for unsplit and split hands alike.
    const policy = rules.playbook ? rules.playbook.table : null;
    const left = new Int32Array(STRIDE);
    const hands = this.handsFor(extra, root);
    const removals = this.removals || (this.removals = new Int32Array(graph.count));
    for (let index = 0; index < hands.count; index += 1) {
      const hand = hands.list[index];
      removals[index] = extra === 0 ? hand : child[hand * STRIDE + extra];
    }
    if (allUpcards) this.prepareDists(removals, hands.count, 0);
    else for (const up of upcards) this.prepareDists(removals, hands.count, up);
    for (let index = 0; index < hands.count; index += 1) {
      const hand = hands.list[index];
      const base = hand * STRIDE;
      const removed = extra === 0 ? hand : child[base + extra];
      const removedBase = removed * STRIDE;
      let cardsLeft = this.cards;
      for (let rank = 1; rank <= RANK_COUNT; rank += 1) {
        left[rank] = counts[rank] - cardCounts[removedBase + rank];
        cardsLeft -= cardCounts[removedBase + rank];
      }
      const handTotal = total[hand];
      const natural = extra === 0 && size[hand] === 2 && handTotal === 21;
      const twoCards = size[hand] === 2;
      const handHard = hard[hand];
      // Hands of 21 may hit too: hitting a soft 21 is valued like any hit.
      for (let u = 0; u < upcards.length; u += 1) {
        const up = upcards[u];
        const slot = hand * UPS + up - 1;
        if (left[up] === 0) {
          stand[slot] = NaN;
          hit[slot] = NaN;
          double[slot] = NaN;
          best[slot] = NaN;
          continue;
        }
        const at = this.distAt(removed, up, allUpcards);
        const blackjack = this.dist[at + BLACKJACK];
        const standing = natural ? payout * (1 - blackjack) : standValue(handTotal, this.dist, at);
        stand[slot] = standing;
        const drawable = cardsLeft - 1;
        if (drawable <= 0 || extra === 1) {
          hit[slot] = -Infinity;
          double[slot] = -Infinity;
          best[slot] = standing;
          continue;
        }
        let hitValue = 0;
        for (let card = 1; card <= RANK_COUNT; card += 1) {
          const available = left[card] - (card === up ? 1 : 0);
          if (available <= 0) continue;
          const p = available / drawable;
          if (handHard + card > 21) hitValue -= p;
          else hitValue += p * best[child[base + card] * UPS + up - 1];
        }
        hit[slot] = hitValue;
        if (policy !== null) best[slot] = policy.stand[slot] < policy.hit[slot] ? hitValue : standing;
        else if (decider !== null) best[slot] = decider.stand[slot] < decider.hit[slot] ? hitValue : standing;
        else if (unsplitChoice) best[slot] = unsplit.stand[slot] < unsplit.hit[slot] ? hitValue : standing;
        else best[slot] = standing < hitValue ? hitValue : standing;
        if (!twoCards || !mayDoubleOn(rules, handHard, handTotal !== handHard)) {
          double[slot] = NaN;
          continue;
        }
        // One card and stand, for twice the bet; with the peek a dealer
        // blackjack takes only the first.
        let doubleValue = peek ? blackjack : 0;
        for (let card = 1; card <= RANK_COUNT; card += 1) {
          const available = left[card] - (card === up ? 1 : 0);
          if (available <= 0) continue;
          const p = available / drawable;
          if (handHard + card > 21) doubleValue -= 2 * p;
          else doubleValue += 2 * p * stand[child[base + card] * UPS + up - 1];
        }
        double[slot] = doubleValue;
      }
    }
    this.markEvaluated(extra, upcards, root);
    return table;
  }

  // The hands of one kind that the shoe can deal, highest hard total first:
  // at least two cards; for a split of pair, holding one card of it with the
  // other also out of the shoe (split aces: their two-card hands only); with
  // root, only hands holding root's cards.
  handsFor(extra, root) {
    const lists = this.handLists || (this.handLists = []);
    let hands = lists[extra];
    if (!hands) {
      hands = { list: new Int32Array(graph.hands), count: 0, generation: -1, root: -2 };
      lists[extra] = hands;
    }
    if (hands.generation === this.generation && hands.root === root) return hands;
    const { cardCounts, size, order } = graph;
    const counts = this.counts;
    const rootBase = root >= 0 ? root * STRIDE : -1;
    let count = 0;
    for (let o = 0; o < order.length; o += 1) {
      const hand = order[o];
      if (size[hand] < 2) continue;
      const base = hand * STRIDE;
      if (extra !== 0 && cardCounts[base + extra] === 0) continue;
      if (extra === 1 && size[hand] !== 2) continue;
      let fits = true;
      for (let rank = 1; rank <= RANK_COUNT; rank += 1) {
        const held = cardCounts[base + rank] + (rank === extra ? 1 : 0);
        if (held > counts[rank] || (rootBase >= 0 && cardCounts[base + rank] < cardCounts[rootBase + rank])) {
          fits = false;
          break;
        }
      }
      if (fits) hands.list[count++] = hand;
    }
    hands.count = count;
    hands.generation = this.generation;
    hands.root = root;
    return hands;
  }

  evaluated(extra, upcards, root) {
    const mark = this.marks && this.marks[extra];
    if (!mark || mark.generation !== this.generation) return false;
    if (mark.root !== -1 && mark.root !== root) return false;
    return upcards.every((up) => mark.upcards.includes(up));
  }

  markEvaluated(extra, upcards, root) {
    if (!this.marks) this.marks = [];
    this.marks[extra] = { generation: this.generation, upcards: upcards.slice(), root };
  }

  // Standing on total with node's cards out of the shoe, against up alone.
  standOn(total, node, up) {
    return standValue(total, this.dist, this.distAt(node, up, false));
  }

  // The blackjack chance against up once removedCounts are out of the shoe.
  blackjackChance(removedCounts, removedCards, up) {
    const tens = this.counts[10] - removedCounts[10] - (up === 10 ? 1 : 0);
    const aces = this.counts[1] - removedCounts[1] - (up === 1 ? 1 : 0);
    const cards = this.cards - removedCards - 1;
    if (cards <= 0) return 0;
    if (up === 1) return tens / cards;
    if (up === 10) return aces / cards;
    return 0;
  }

  // The value of one split hand that has taken its second card, played as
  // the post-split strategy says (split aces take one card and stand). own:
  // the split hands' table; choose: the table whose values choose the play
  // (own for the best play, the unsplit hands' for playing as unsplit).
  splitHandValue(pair, hand, up, own = this.tables[pair], choose = this.chooser(pair)) {
    const slot = hand * UPS + up - 1;
    if (pair === 1) return own.stand[slot];
    const mayDouble = this.rules.doubleAfterSplit;
    let test = choose.stand[slot];
    let value = own.stand[slot];
    if (test < choose.hit[slot]) {
      test = choose.hit[slot];
      value = own.hit[slot];
    }
    if (mayDouble && test < choose.double[slot]) value = own.double[slot];
    return value;
  }

  // The table whose values choose a split hand's play: a fixed strategy's,
  // the unsplit hands' for playing as unsplit, else the split hands' own.
  chooser(pair) {
    if (this.rules.playbook) return this.rules.playbook.table;
    return this.rules.postSplit === 'unsplit' ? this.tables[0] : this.tables[pair];
  }

  // How many hands a pair may be split into under the rules (aces to two
  // unless they may be split again), and no more than the shoe has cards of
  // the pair.
  maxSplitHands(pair) {
    const rules = this.rules;
    const allowed = pair === 1 && !rules.resplitAces ? 2 : rules.splitHands;
    return Math.min(allowed, this.counts[pair]);
  }

  // A split hand's values, unconditional form, for each up-card asked: X, its
  // second card any card (a new pair played as it stands), and P, its second
  // card the pair's (played, not split again); with `extra` more pair cards
  // out of the shoe than the hand's own and the other's. Kept per pair and
  // extra for the shoe loaded. The tables they come from must be evaluated
  // for those up-cards where extra is 0; for more, a solver of the shoe less
  // those cards values them, its plays chosen by this shoe's tables.
  splitParts(pair, extra, upcards) {
    let parts = this.parts[pair * 8 + extra];
    if (!parts || parts.generation !== this.generation) {
      parts = { generation: this.generation, x: new Float64Array(STRIDE).fill(NaN), p: new Float64Array(STRIDE).fill(NaN) };
      this.parts[pair * 8 + extra] = parts;
    }
    const wanted = upcards.filter((up) => Number.isNaN(parts.x[up]));
    if (wanted.length === 0) return parts;
    let solver = this;
    let own = this.tables[pair];
    if (extra > 0) {
      if (this.depleted === null) this.depleted = new ShoeSolver();
      solver = this.depleted;
      const counts = Int32Array.from(this.counts);
      counts[pair] -= extra;
      solver.load(counts, this.rules);
      solver.decider = this.chooser(pair);
      own = solver.evaluate(pair, wanted.length === UPS ? ALL_UPCARDS : wanted, -1);
    }
    const choose = this.chooser(pair);
    const single = graph.child[0 * STRIDE + pair];
    for (const up of wanted) {
      const left = Int32Array.from(this.counts);
      left[pair] -= 2 + extra;
      left[up] -= 1;
      const drawable = this.cards - 3 - extra;
      let x = 0;
      let p = 0;
      if (left[up] >= 0 && left[pair] >= 0 && drawable > 0) {
        for (let card = 1; card <= RANK_COUNT; card += 1) {
          if (left[card] <= 0) continue;
          const value = solver.splitHandValue(pair, graph.child[single * STRIDE + card], up, own, choose);
          x += (left[card] / drawable) * value;
          if (card === pair) p = value;
        }
      }
      parts.x[up] = x;
      parts.p[up] = p;
    }
    return parts;
  }

  // Splitting a pair of pair against up, unconditional form, to as many hands
  // as maxHands (the rules' own by default): every pair card drawn to a
  // split hand while there is room for another hand is split again, and
  // each hand is played by itself. A hand's value depends on how many pair
  // cards are out besides its own, and on how many cards it is known the
  // other hands drew that were not the pair's: values with such unknown
  // cards out follow from those without, one card at a time (a card out of
  // sight is the pair's or it is not). The tables of the split hands (and
  // for the unsplit strategy, of the unsplit hands) must be evaluated for up.
  splitValue(pair, up, maxHands = this.maxSplitHands(pair)) {
    const counts = this.counts;
    const hands = Math.min(maxHands, counts[pair]);
    if (hands < 2) return NaN;
    const pairs = counts[pair] - 2 - (up === pair ? 1 : 0);
    const cards = this.cards - 3;
    if (pairs < 0 || counts[up] - (up === pair ? 2 : 0) <= 0 || cards <= 0) return NaN;
    const mostOut = Math.min(2 * (hands - 2), counts[pair] - 2);
    const x = [];
    const p = [];
    for (let extra = 0; extra <= mostOut; extra += 1) {
      const parts = this.splitParts(pair, extra, [up]);
      x.push(parts.x[up]);
      p.push(parts.p[up]);
    }
    // The chance that the card out of sight is the pair's, with a pair cards
    // and b other cards out of the shoe besides the split's.
    const pairChance = (a, outOfSight) => (pairs - a) / (cards - a - outOfSight);
    // X with a more pair cards and b unknown others out; N the same for a
    // hand whose second card is not the pair's.
    // Values with more pair cards out than the shoe has are never weighed
    // (the chance of drawing such a card is 0): 0 stands for them.
    const anyCard = (a, b) => {
      if (a >= x.length) return 0;
      if (b === 0) return x[a];
      const v = pairChance(a, b - 1);
      if (!(v < 1)) return 0;
      return (anyCard(a, b - 1) - v * anyCard(a + 1, b - 1)) / (1 - v);
    };
    const otherCard = (a, b) => {
      if (a >= x.length) return 0;
      const v = pairChance(a, b);
      if (!(v < 1)) return 0;
      if (b === 0) return (x[a] - v * p[a]) / (1 - v);
      return (otherCard(a, b - 1) - v * otherCard(a + 1, b - 1)) / (1 - v);
    };
    // A given order of draws: its chance depends only on how many of them
    // are the pair's.
    const orderChance = (pairDraws, otherDraws) => {
      let chance = 1;
      let n = cards;
      for (let i = 0; i < pairDraws; i += 1, n -= 1) chance *= (pairs - i) / n;
      for (let i = 0; i < otherDraws; i += 1, n -= 1) chance *= (cards - pairs - i) / n;
      return chance;
    };
    let value = 0;
    // Stopping at h hands, fewer than the most: h - 2 pair cards and h
    // others drawn, in any of h - 1 orders that keep a hand waiting to the
    // end; every hand's second card is not the pair's.
    for (let h = 2; h < hands; h += 1) {
      value += (h - 1) * orderChance(h - 2, h) * h * otherCard(h - 2, h - 1);
    }
    // The most hands: k of them finished on another card before the last
    // pair card came (one order, or two when four hands are reached after
    // one or two finished); those k are finished, the others draw any card.
    for (let k = 0; k < hands - 1; k += 1) {
      const orders = hands === 4 && k > 0 ? 2 : 1;
      const chance = orders * orderChance(hands - 2, k);
      if (k > 0) value += chance * k * otherCard(hands - 2, k - 1);
      value += chance * (hands - k) * anyCard(hands - 2, k);
    }
    if (this.rules.peek && (up === 1 || up === 10)) {
      // Every hand lost its bet to a blackjack above; with the peek only the
      // initial bet is lost. How many hands there would have been is counted
      // over the shoe less the dealer's two cards.
      const pairCounts = new Int32Array(STRIDE);
      pairCounts[pair] = 2;
      const blackjack = this.blackjackChance(pairCounts, 2, up);
      if (blackjack > 0) {
        const n = cards - 1;
        const q = pairs - (up === 10 && pair === 1 ? 1 : 0) - (up === 1 && pair === 10 ? 1 : 0);
        let expectedHands = 2;
        if (hands > 2) {
          const two = ((n - q) / n) * ((n - q - 1) / (n - 1));
          const three = hands > 3
            ? 2 * (q / n) * ((n - q) / (n - 1)) * ((n - q - 1) / (n - 2)) * ((n - q - 2) / (n - 3))
            : 1 - two;
          const four = hands > 3 ? 1 - two - three : 0;
          expectedHands = 2 * two + 3 * three + 4 * four;
        }
        value += (expectedHands - 1) * blackjack;
      }
    }
    return value;
  }

  // The tables a round's value reads: the unsplit hands', and each pair's
  // split hands with as many more pair cards out as resplits can take, every
  // up-card at once. Gives the unsplit hands' table.
  prepareRound() {
    const counts = this.counts;
    const unsplit = this.evaluate(0, ALL_UPCARDS, -1);
    for (let pair = 1; pair <= RANK_COUNT; pair += 1) {
      if (counts[pair] < 2) continue;
      this.evaluate(pair, ALL_UPCARDS, -1);
      const mostOut = Math.min(2 * (this.maxSplitHands(pair) - 2), counts[pair] - 2);
      for (let extra = 1; extra <= mostOut; extra += 1) this.splitParts(pair, extra, ALL_UPCARDS);
    }
    return unsplit;
  }

  // The value of one round from this shoe: every up-card and first two-card
  // hand weighed by its chance, the hand worth handValue(hand, first, second,
  // up, slot) (first <= second, the cards' ranks; slot the hand's against up).
  roundOver(handValue) {
    const counts = this.counts;
    const cards = this.cards;
    const { child } = graph;
    let value = 0;
    for (let up = 1; up <= RANK_COUNT; up += 1) {
      if (counts[up] === 0) continue;
      const pUp = counts[up] / cards;
      const rest = cards - 1;
      let byUp = 0;
      for (let first = 1; first <= RANK_COUNT; first += 1) {
        const firstLeft = counts[first] - (first === up ? 1 : 0);
        if (firstLeft <= 0) continue;
        const single = child[first];
        for (let second = first; second <= RANK_COUNT; second += 1) {
          const secondLeft = counts[second] - (second === up ? 1 : 0) - (second === first ? 1 : 0);
          if (secondLeft <= 0) continue;
          const p = (first === second ? 1 : 2) * (firstLeft / rest) * (secondLeft / (rest - 1));
          const hand = child[single * STRIDE + second];
          byUp += p * handValue(hand, first, second, up, hand * UPS + up - 1);
        }
      }
      value += pUp * byUp;
    }
    return value;
  }

  // The expected value of one round from this shoe, per unit of the initial
  // bet, played by the fixed strategy of the rules' playbook (playbook.js):
  // each first two-card hand as its cell says, where the rules let it, every
  // hit and every split hand as the playbook's table decides; insurance is
  // not taken.
  playbookRoundValue() {
    const book = this.rules.playbook;
    if (this.cards < 3 || !book) return NaN;
    const unsplit = this.prepareRound();
    const { hard, total } = graph;
    const rules = this.rules;
    const play = (code, hand, first, second, up) => {
      const slot = hand * UPS + up - 1;
      switch (code) {
        case PLAY.surrenderOrHit:
        case PLAY.surrenderOrStand:
        case PLAY.surrenderOrSplit:
          if (rules.surrender) return surrenderValue(this.dist[this.distAt(hand, up, true) + BLACKJACK]);
          return play(code === PLAY.surrenderOrHit ? PLAY.hit : code === PLAY.surrenderOrStand ? PLAY.stand : PLAY.split,
            hand, first, second, up);
        case PLAY.split: {
          const split = first === second ? this.splitValue(first, up) : NaN;
          if (Number.isFinite(split)) return split;
          return play(book.twoCard[slot], hand, -1, -2, up);
        }
        case PLAY.doubleOrHit:
        case PLAY.doubleOrStand:
          if (mayDoubleOn(rules, hard[hand], total[hand] !== hard[hand])) return unsplit.double[slot];
          return code === PLAY.doubleOrHit ? unsplit.hit[slot] : unsplit.stand[slot];
        case PLAY.hit:
          return unsplit.hit[slot];
        default:
          return unsplit.stand[slot];
      }
    };
    return this.roundOver((hand, first, second, up, slot) => {
      if (total[hand] === 21) return unsplit.stand[slot];
      const code = first === second ? book.pairs[first * UPS + up - 1] : book.twoCard[slot];
      return play(code, hand, first, second, up);
    });
  }

  // The expected value of one round from this shoe, per unit of the initial
  // bet, played at its best; insurance is not taken.
  roundValue() {
    if (this.cards < 3) return NaN;
    const unsplit = this.prepareRound();
    return this.roundOver((hand, first, second, up, slot) => {
      let best = unsplit.stand[slot];
      if (graph.total[hand] === 21) return best;
      if (best < unsplit.hit[slot]) best = unsplit.hit[slot];
      if (best < unsplit.double[slot]) best = unsplit.double[slot];
      if (first === second) {
        const split = this.splitValue(first, up);
        if (best < split) best = split;
      }
      if (this.rules.surrender) {
        const giveUp = surrenderValue(this.dist[this.distAt(hand, up, true) + BLACKJACK]);
        if (best < giveUp) best = giveUp;
      }
      return best;
    });
  }
}
