'use strict';
// What the tests of the exact engine share: its module, a full shoe, the
// analyzer fixtures' two columns (one for each definition of play after a
// split) and a value checked within a tolerance.
const assert = require('node:assert/strict');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { repoRoot } = require('./documents');

const EXACT_MODULE = pathToFileURL(path.join(repoRoot, 'frontend', 'app', 'exact', 'index.js')).href;
const RANKS = Object.freeze(['2', '3', '4', '5', '6', '7', '8', '9', '10', 'A']);
// The analyzer's columns for the two definitions of play after a split.
const DEFINITIONS = Object.freeze([['unsplit', 0], ['optimal', 1]]);
// How closely the engine agrees with the analyzer.
const AGREEMENT = 1e-9;

function fullShoe(decks) {
  return Object.fromEntries(RANKS.map((rank) => [rank, (rank === '10' ? 16 : 4) * decks]));
}

function assertClose(actual, expected, tolerance, what) {
  assert.ok(typeof actual === 'number' && Math.abs(actual - expected) <= tolerance,
    `${what}: ${actual} against ${expected} (difference ${actual - expected})`);
}

module.exports = { EXACT_MODULE, RANKS, DEFINITIONS, AGREEMENT, fullShoe, assertClose };
