'use strict';
// The simulator checked from outside: a flat bet on a full, freshly shuffled
// shoe every round, played by the page's basic strategy alone, against the
// exact engine's value of a round played by that same strategy table, within
// three standard errors, for the tables a player meets.
const { before, describe, test } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const { importApp } = require('../../support/modules');
const { simCli } = require('../../support/simulator');
const { fullShoe } = require('../../support/exact');

const ROUNDS = 40000000;

let sim;
let exact;
let planner;
before(async () => {
  sim = await importApp('simulator/sim-game.js');
  exact = await importApp('exact/index.js');
  planner = await importApp('bankroll/planner.js');
});

const BASE = Object.freeze({
  numDecks: 6, penetrationPct: 75, system: 'hilo', ruleset: 's17', dasAllowed: true, surrenderRule: 'none',
  blackjackPays: '3:2', doubleRule: 'any', splitHands: 2, resplitAces: false,
});

// [what, settings beyond BASE]
const GAMES = [
  ['6 decks, S17, DAS', {}],
  ['6 decks, H17, DAS', { ruleset: 'h17' }],
  ['6 decks, ENHC S17, DAS', { ruleset: 'enhc_s17' }],
  ['6 decks, S17, DAS, late surrender', { surrenderRule: 'late' }],
  ['6 decks, S17, DAS, 6:5', { blackjackPays: '6:5' }],
  ['6 decks, S17, DAS, split to four hands, aces again', { splitHands: 4, resplitAces: true }],
  ['1 deck, H17, no DAS, double on 10 and 11', { numDecks: 1, ruleset: 'h17', dasAllowed: false, doubleRule: '10-11' }],
  ['8 decks, S17, DAS, split to three hands', { numDecks: 8, splitHands: 3 }],
];


describe('a fixed basic strategy, simulated and exact', () => {
  for (const [what, table] of GAMES) {
    test(what, (t) => {
      const settings = Object.assign({}, BASE, table);
      const game = sim.simulatorGame(settings, { spots: 1, rounds: ROUNDS, seed: 20261214, bets: planner.simulatorBets(planner.DEFAULT_RAMP) });
      const report = JSON.parse(execFileSync(simCli, ['--flat', '--basic', '--reshuffle-every-round', '--json', '--no-progress', '-'],
        { input: JSON.stringify(game), encoding: 'utf8' }));
      const rules = exact.exactRules({
        ruleset: settings.ruleset, dasAllowed: settings.dasAllowed, surrender: settings.surrenderRule === 'late',
        doubleRule: settings.doubleRule, blackjackPays: settings.blackjackPays, splitHands: settings.splitHands,
        resplitAces: settings.resplitAces,
      });
      const value = 100 * exact.exactPlaybookValue(fullShoe(settings.numDecks), rules, game.strategy);
      const best = 100 * exact.exactRoundValue(fullShoe(settings.numDecks), rules);
      const { mean, se } = report.flatEdgePercent;
      t.diagnostic(`simulated ${mean} % ± ${se}, exact ${value.toFixed(4)} %, best play ${best.toFixed(4)} %`);
      assert.equal(report.roundsPlayed, ROUNDS);
      assert.ok(Math.abs(mean - value) <= 3 * se, `simulated ${mean} % ± ${se} against exact ${value} %`);
      assert.ok(value <= best + 1e-9, 'no fixed strategy beats the best play');
    });
  }
});
