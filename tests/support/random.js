'use strict';
// Pinned random sources for documents evaluated in a node context. A document
// draws through its context's own Math, so a context given a copy of Math
// with another `random` draws from that source and from nothing else.

// The seeded generator of the index-play derivation (mulberry32): uniform in
// [0, 1), the same sequence for the same seed.
const { seededRandom } = require('../../tools/index-plays/method');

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
