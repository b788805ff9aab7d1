'use strict';
// Pinned random sources for documents evaluated in a node context. A document
// draws through its context's own Math, so a context given a copy of Math
// with another `random` draws from that source and from nothing else.

// A small seeded generator (mulberry32): uniform in [0, 1), the same
// sequence for the same seed.
function seededRandom(seed) {
  let a = seed >>> 0;
  return function random() {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

// A source that gives exactly these values, in order, and fails loudly when
// asked for more; `drawn` tells how many were taken.
function scriptedRandom(values) {
  const queue = values.slice();
  const random = () => {
    if (queue.length === 0) throw new Error(`random drawn more than the ${values.length} scripted values`);
    random.drawn += 1;
    return queue.shift();
  };
  random.drawn = 0;
  return random;
}

// A source that counts its draws and otherwise behaves like `source`.
function countingRandom(source = Math.random) {
  const random = () => {
    random.drawn += 1;
    return source();
  };
  random.drawn = 0;
  return random;
}

// A copy of Math whose random is `random`.
function mathWith(random) {
  const copy = {};
  for (const name of Object.getOwnPropertyNames(Math)) copy[name] = Math[name];
  copy.random = random;
  return copy;
}

module.exports = { seededRandom, scriptedRandom, countingRandom, mathWith };
