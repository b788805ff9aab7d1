// The dealer's final result from an exact shoe, for every up-card at once or
// for one.
//
// Cards are numbered by value here: 1 is the ace, 10 every ten-valued card.
// A dealer's hand is enumerated once per drawing rule as the multisets of
// cards (up-card included) on which the dealer stops with 17 to 21, each with
// the number of orders in which it can be drawn without stopping early,
// counted per up-card. From a shoe with n_r cards of rank r and N in all, one
// such multiset D with w orders under up-card u has the probability
//
//   w * prod_r (n_r)_(d_r) / (N)_|D|        ((x)_k: the falling factorial)
//
// so the distribution is a sum over a fixed list whose factors change with
// the shoe. The multisets are kept in a trie by rank so that multisets with a
// common beginning share its product: one pass over the trie gives every
// up-card's distribution. Busting is what is left over, so a shoe must hold
// enough cards for the dealer to finish (the caller checks that).

export const RANK_COUNT = 10;
// Entries of one up-card's distribution: totals 17 to 21, blackjack, bust.
export const OUTCOMES = 7;
export const BLACKJACK = 5;
export const BUST = 6;

// The most cards of one rank, and in all, a dealer's hand can hold; the
// tables are sized by these and the enumeration checks them.
const MAX_OF_RANK = 12;
const MAX_CARDS = 13;

function handTotal(hard, aces) {
  return aces > 0 && hard + 10 <= 21 ? hard + 10 : hard;
}

// Every multiset on which the dealer stops standing, up-card included, with
// the number of orders per up-card that reach it. A two-card 21 is the
// blackjack and is left out: its probability is read off the shoe directly.
function enumerateStops(hitSoft17) {
  const stops = new Map();
  for (let up = 1; up <= RANK_COUNT; up += 1) {
    let frontier = new Map();
    const start = new Array(RANK_COUNT + 1).fill(0);
    start[up] = 1;
    frontier.set(start.join(','), { counts: start, orders: 1, hard: up, aces: up === 1 ? 1 : 0, size: 1 });
    while (frontier.size > 0) {
      const next = new Map();
      for (const state of frontier.values()) {
        for (let card = 1; card <= RANK_COUNT; card += 1) {
          const hard = state.hard + card;
          if (hard > 21) continue;
          const aces = state.aces + (card === 1 ? 1 : 0);
          const size = state.size + 1;
          const total = handTotal(hard, aces);
          if (size === 2 && total === 21) continue;
          const counts = state.counts.slice();
          counts[card] += 1;
          const key = counts.join(',');
          const soft = total !== hard;
          const stands = total > 17 || (total === 17 && !(soft && hitSoft17));
          if (!stands) {
            const known = next.get(key);
            if (known) known.orders += state.orders;
            else next.set(key, { counts, orders: state.orders, hard, aces, size });
            continue;
          }
          if (size > MAX_CARDS || counts.some((count) => count > MAX_OF_RANK)) {
            throw new Error('dealer hand beyond the table sizes');
          }
          let stop = stops.get(key);
          if (!stop) {
            stop = { counts, size, total, orders: new Map() };
            stops.set(key, stop);
          }
          stop.orders.set(up, (stop.orders.get(up) || 0) + state.orders);
        }
      }
      frontier = next;
    }
  }
  return [...stops.values()];
}

// A trie over the multisets (by rank, descending), flattened so that a node's
// parent comes before it. A node stands for the multiset on its path: its
// value is that multiset's product of falling factorials over (N)_size, and
// each multiset the dealer stops on adds it, times its number of orders, into
// the slot of its up-card and total. An accumulation is packed as
// node * 64 + slot.
function buildTrie(entries) {
  const parent = [0];
  const factor = [0];
  const nodeSize = [0];
  const childOf = new Map();
  const acc = [];
  const accWeight = [];
  // Tens first: the ranks most hands hold share the most beginnings.
  const sorted = entries.slice().sort((a, b) => {
    for (let rank = RANK_COUNT; rank >= 1; rank -= 1) {
      if (a.counts[rank] !== b.counts[rank]) return a.counts[rank] - b.counts[rank];
    }
    return 0;
  });
  for (const entry of sorted) {
    let node = 0;
    for (let rank = RANK_COUNT; rank >= 1; rank -= 1) {
      const count = entry.counts[rank];
      if (count === 0) continue;
      const step = rank * (MAX_OF_RANK + 1) + count;
      const key = node * 1024 + step;
      let child = childOf.get(key);
      if (child === undefined) {
        child = parent.length;
        parent.push(node);
        factor.push(step);
        nodeSize.push(nodeSize[node] + count);
        childOf.set(key, child);
      }
      node = child;
    }
    for (const [slot, weight] of entry.slots) {
      acc.push(node * 64 + slot);
      accWeight.push(weight);
    }
  }
  // Grouped by slot, so that each slot's sum builds up in a register.
  const order = acc.map((_, index) => index).sort((a, b) => (acc[a] & 63) - (acc[b] & 63) || acc[a] - acc[b]);
  const slotStart = new Int32Array(65);
  for (const packed of acc) slotStart[(packed & 63) + 1] += 1;
  for (let slot = 0; slot < 64; slot += 1) slotStart[slot + 1] += slotStart[slot];
  return {
    nodes: parent.length,
    parent: Int32Array.from(parent),
    step: Int32Array.from(factor),
    nodeSize: Int32Array.from(nodeSize),
    accNode: Int32Array.from(order.map((index) => acc[index] >> 6)),
    accWeight: Float64Array.from(order.map((index) => accWeight[index])),
    slotStart,
  };
}

// The tables of one drawing rule. A hand standing on T is beaten by every
// dealer total above T, ties with T and beats every total below it, so only
// the dealer's totals from T up (from 17 for any T below) need summing: there
// is a trie per lowest total for every up-card at once (slots
// (up - 1) * 5 + total - 17), and one per lowest total and up-card (slots
// total - 17), each built when first asked for.
const rulesTables = [null, null];

function trieFor(hitSoft17, lowest, up) {
  const index = hitSoft17 ? 1 : 0;
  if (rulesTables[index] === null) rulesTables[index] = { stops: enumerateStops(hitSoft17), tries: new Map() };
  const tables = rulesTables[index];
  const key = lowest * 16 + up;
  let trie = tables.tries.get(key);
  if (trie === undefined) {
    const kept = tables.stops.filter((stop) => stop.total >= lowest && (up === 0 || stop.orders.has(up)));
    trie = buildTrie(kept.map((stop) => ({
      counts: stop.counts,
      size: stop.size,
      slots: up === 0
        ? [...stop.orders].map(([first, orders]) => [(first - 1) * 5 + stop.total - 17, orders])
        : [[stop.total - 17, stop.orders.get(up)]],
    })));
    tables.tries.set(key, trie);
  }
  return trie;
}

// Scratch space shared by every computation: they run one at a time.
const factors = new Float64Array((RANK_COUNT + 1) * (MAX_OF_RANK + 1));
const inverseFalling = new Float64Array(MAX_CARDS + 1);
const raw = new Float64Array(RANK_COUNT * 5);
let products = new Float64Array(4096);
let scaled = new Float64Array(4096);

function prepareFactors(counts, total) {
  for (let rank = 1; rank <= RANK_COUNT; rank += 1) {
    const base = rank * (MAX_OF_RANK + 1);
    let falling = 1;
    const left = counts[rank];
    factors[base] = 1;
    for (let taken = 1; taken <= MAX_OF_RANK; taken += 1) {
      falling = taken <= left ? falling * (left - taken + 1) : 0;
      factors[base + taken] = falling;
    }
  }
  let falling = 1;
  inverseFalling[0] = 1;
  for (let size = 1; size <= MAX_CARDS; size += 1) {
    falling = size <= total ? falling * (total - size + 1) : 0;
    inverseFalling[size] = falling > 0 ? 1 / falling : 0;
  }
}

function runTrie(trie, out) {
  if (products.length < trie.nodes) {
    products = new Float64Array(trie.nodes);
    scaled = new Float64Array(trie.nodes);
  }
  // Locals, so that the loops read no module binding.
  const product = products;
  const value = scaled;
  const factor = factors;
  const inverse = inverseFalling;
  const { parent, step, nodeSize, accNode, accWeight, slotStart } = trie;
  const nodes = trie.nodes;
  product[0] = 1;
  for (let node = 1; node < nodes; node += 1) {
    const p = product[parent[node]] * factor[step[node]];
    product[node] = p;
    value[node] = p * inverse[nodeSize[node]];
  }
  for (let slot = 0; slot < 50; slot += 1) {
    const end = slotStart[slot + 1];
    let even = 0;
    let odd = 0;
    let index = slotStart[slot];
    for (; index + 1 < end; index += 2) {
      even += accWeight[index] * value[accNode[index]];
      odd += accWeight[index + 1] * value[accNode[index + 1]];
    }
    if (index < end) even += accWeight[index] * value[accNode[index]];
    out[slot] += even + odd;
  }
}

// Fills out[offset + (up - 1) * OUTCOMES + k] for every up-card: the chances
// of the dealer's totals from `lowest` (17 to 21) to 21, the blackjack and,
// when lowest is 17, the bust; entries not computed are NaN. counts[1..10]
// and total are the shoe before the up-card is drawn. An up-card absent from
// the shoe gets NaN throughout.
export function dealerAllUpcards(counts, total, hitSoft17, lowest, out, offset) {
  const trie = trieFor(hitSoft17, lowest, 0);
  prepareFactors(counts, total);
  raw.fill(0);
  runTrie(trie, raw);
  for (let up = 1; up <= RANK_COUNT; up += 1) {
    writeUpcard(counts, total, up, lowest, raw, (up - 1) * 5, out, offset + (up - 1) * OUTCOMES);
  }
}

// Four shoes at once through the same trie: the trie's indices are read once
// for the four, which is most of the work. counts and totals hold the four
// shoes (a lane beyond `lanes` repeats the first and is not written);
// offsets are where each one's distributions go in out.
const LANES = 4;
const factors4 = new Float64Array((RANK_COUNT + 1) * (MAX_OF_RANK + 1) * LANES);
const inverse4 = new Float64Array((MAX_CARDS + 1) * LANES);
const raw4 = new Float64Array(RANK_COUNT * 5 * LANES);
let products4 = new Float64Array(4096 * LANES);
let scaled4 = new Float64Array(4096 * LANES);

// up 0 fills every up-card's distribution at offsets[lane]; an up-card 1 to
// 10 fills that one's alone there.
export function dealerFour(counts, totals, lanes, hitSoft17, lowest, up, out, offsets) {
  const trie = trieFor(hitSoft17, lowest, up);
  const slots = up === 0 ? 50 : 5;
  for (let lane = 0; lane < LANES; lane += 1) {
    const from = lane < lanes ? lane : 0;
    prepareFactors(counts[from], totals[from]);
    for (let index = 0; index < factors.length; index += 1) factors4[index * LANES + lane] = factors[index];
    for (let index = 0; index < inverseFalling.length; index += 1) inverse4[index * LANES + lane] = inverseFalling[index];
  }
  if (products4.length < trie.nodes * LANES) {
    products4 = new Float64Array(trie.nodes * LANES);
    scaled4 = new Float64Array(trie.nodes * LANES);
  }
  const product = products4;
  const value = scaled4;
  const factor = factors4;
  const inverse = inverse4;
  const { parent, step, nodeSize, accNode, accWeight, slotStart } = trie;
  const nodes = trie.nodes;
  product[0] = 1;
  product[1] = 1;
  product[2] = 1;
  product[3] = 1;
  for (let node = 1; node < nodes; node += 1) {
    const from = parent[node] * 4;
    const f = step[node] * 4;
    const i = nodeSize[node] * 4;
    const at = node * 4;
    const p0 = product[from] * factor[f];
    const p1 = product[from + 1] * factor[f + 1];
    const p2 = product[from + 2] * factor[f + 2];
    const p3 = product[from + 3] * factor[f + 3];
    product[at] = p0;
    product[at + 1] = p1;
    product[at + 2] = p2;
    product[at + 3] = p3;
    value[at] = p0 * inverse[i];
    value[at + 1] = p1 * inverse[i + 1];
    value[at + 2] = p2 * inverse[i + 2];
    value[at + 3] = p3 * inverse[i + 3];
  }
  for (let slot = 0; slot < slots; slot += 1) {
    const end = slotStart[slot + 1];
    let s0 = 0;
    let s1 = 0;
    let s2 = 0;
    let s3 = 0;
    for (let index = slotStart[slot]; index < end; index += 1) {
      const w = accWeight[index];
      const at = accNode[index] * 4;
      s0 += w * value[at];
      s1 += w * value[at + 1];
      s2 += w * value[at + 2];
      s3 += w * value[at + 3];
    }
    raw4[slot * 4] = s0;
    raw4[slot * 4 + 1] = s1;
    raw4[slot * 4 + 2] = s2;
    raw4[slot * 4 + 3] = s3;
  }
  for (let lane = 0; lane < lanes; lane += 1) {
    for (let slot = 0; slot < slots; slot += 1) raw[slot] = raw4[slot * 4 + lane];
    if (up !== 0) {
      writeUpcard(counts[lane], totals[lane], up, lowest, raw, 0, out, offsets[lane]);
      continue;
    }
    for (let card = 1; card <= RANK_COUNT; card += 1) {
      writeUpcard(counts[lane], totals[lane], card, lowest, raw, (card - 1) * 5, out, offsets[lane] + (card - 1) * OUTCOMES);
    }
  }
}

// The same for one up-card only, written at out[offset .. offset + 6].
export function dealerOneUpcard(counts, total, up, hitSoft17, lowest, out, offset) {
  const trie = trieFor(hitSoft17, lowest, up);
  prepareFactors(counts, total);
  raw.fill(0, 0, 5);
  runTrie(trie, raw);
  writeUpcard(counts, total, up, lowest, raw, 0, out, offset);
}

function writeUpcard(counts, total, up, lowest, source, from, out, at) {
  if (!(counts[up] > 0)) {
    out.fill(NaN, at, at + OUTCOMES);
    return;
  }
  // The sums are joint with drawing the up-card; divide by its chance.
  const scale = total / counts[up];
  let standing = 0;
  for (let k = 0; k < 5; k += 1) {
    if (17 + k < lowest) {
      out[at + k] = NaN;
      continue;
    }
    const p = source[from + k] * scale;
    out[at + k] = p;
    standing += p;
  }
  let blackjack = 0;
  if (total > 1) {
    if (up === 1) blackjack = counts[10] / (total - 1);
    else if (up === 10) blackjack = counts[1] / (total - 1);
  }
  out[at + BLACKJACK] = blackjack;
  out[at + BUST] = lowest === 17 ? 1 - standing - blackjack : NaN;
}

// Builds every table of a drawing rule ahead of its first use.
export function warmDealerTables(hitSoft17) {
  for (let lowest = 17; lowest <= 21; lowest += 1) {
    for (let up = 0; up <= RANK_COUNT; up += 1) trieFor(hitSoft17, lowest, up);
  }
}
