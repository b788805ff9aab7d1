// The player's hands as multisets of card values (1 the ace, 10 every ten),
// numbered once for all shoes: every multiset whose hard total is at most 21,
// and every multiset a split hand removes from the shoe (its own cards and
// the other hand's pair card: at least two cards of the pair's rank, at most
// 21 without one of them). Each node knows the node one card larger.

import { RANK_COUNT } from './dealer.js';

const KEY_BASE = 32;
const rankKey = [0];
for (let rank = 1; rank <= RANK_COUNT; rank += 1) rankKey.push(KEY_BASE ** (rank - 1));

function qualifies(counts, hard) {
  if (hard <= 21) return true;
  for (let rank = 1; rank <= RANK_COUNT; rank += 1) {
    if (counts[rank] >= 2 && hard - rank <= 21) return true;
  }
  return false;
}

function softTotal(hard) {
  return hard + 10 <= 21 ? hard + 10 : hard;
}

function buildGraph() {
  const found = [];
  const counts = new Array(RANK_COUNT + 1).fill(0);
  // Cards in non-decreasing order name each multiset once; a multiset that
  // qualifies has every such beginning qualify, so the walk can stop early.
  function walk(lowest, hard, size, key) {
    found.push({ counts: counts.slice(), hard, size, key });
    for (let card = lowest; card <= RANK_COUNT; card += 1) {
      counts[card] += 1;
      if (qualifies(counts, hard + card)) walk(card, hard + card, size + 1, key + rankKey[card]);
      counts[card] -= 1;
    }
  }
  walk(1, 0, 0, 0);
  // Hands first (the value tables need only them), the removals of split
  // hands after; the empty multiset stays node 0.
  found.sort((a, b) => (a.hard > 21) - (b.hard > 21));
  const count = found.length;
  const hands = found.filter((node) => node.hard <= 21).length;
  const byKey = new Map();
  found.forEach((node, index) => byKey.set(node.key, index));
  const cardCounts = new Uint8Array(count * (RANK_COUNT + 1));
  const hard = new Int32Array(count);
  const total = new Int32Array(count);
  const size = new Int32Array(count);
  const child = new Int32Array(count * (RANK_COUNT + 1)).fill(-1);
  found.forEach((node, index) => {
    for (let rank = 1; rank <= RANK_COUNT; rank += 1) {
      cardCounts[index * (RANK_COUNT + 1) + rank] = node.counts[rank];
      const next = byKey.get(node.key + rankKey[rank]);
      if (next !== undefined) child[index * (RANK_COUNT + 1) + rank] = next;
    }
    hard[index] = node.hard;
    total[index] = node.counts[1] > 0 && node.hard + 10 <= 21 ? node.hard + 10 : node.hard;
    size[index] = node.size;
  });
  // The lowest total any hand stands on with this node's cards out of the
  // shoe: the node itself as a hand, or a split hand with the other pair card
  // out (split aces only with their one card). The dealer's chances are only
  // needed from there up (from 17 for anything lower).
  const lowest = new Int32Array(count);
  found.forEach((node, index) => {
    let need = 21;
    if (node.hard <= 21 && node.size >= 2) need = Math.min(need, total[index]);
    for (let pair = 1; pair <= RANK_COUNT; pair += 1) {
      const hardLeft = node.hard - pair;
      if (node.counts[pair] < 2 || hardLeft > 21 || (pair === 1 && node.size !== 3)) continue;
      const acesLeft = node.counts[1] - (pair === 1 ? 1 : 0);
      need = Math.min(need, acesLeft > 0 ? softTotal(hardLeft) : hardLeft);
    }
    lowest[index] = Math.max(17, need);
  });
  // Hands (hard total at most 21, at least one card) from the highest hard
  // total down: a hand's successors all come before it.
  const order = [];
  for (let index = 0; index < count; index += 1) {
    if (hard[index] <= 21 && size[index] > 0) order.push(index);
  }
  order.sort((a, b) => hard[b] - hard[a]);
  return { count, hands, cardCounts, hard, total, size, child, lowest, order: Int32Array.from(order), byKey };
}

export const graph = buildGraph();

// The node of a multiset given as counts[1..10], or -1.
export function nodeOf(counts) {
  let key = 0;
  for (let rank = 1; rank <= RANK_COUNT; rank += 1) key += counts[rank] * rankKey[rank];
  const index = graph.byKey.get(key);
  return index === undefined ? -1 : index;
}
