'use strict';
// The planner in the packed main document: its fields checked as typed and
// kept, a run of the player's game in the page's workers whose every figure
// is what the command line's counts of the same game give, a stop, the Kelly
// ramp taken to the table and the default spread restored, and the CSV.
const { before, describe, test } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const { useBrowser, waitForReady } = require('../support/browser');
const { importApp } = require('../support/modules');
const { simCli } = require('../support/simulator');
const { tap } = require('../support/table');

const session = useBrowser();
const RUN_DEADLINE_MS = 180000;

const SETTINGS = Object.freeze({
  numDecks: 6, system: 'hilo', baseUnit: 10, penetrationPct: 75, ruleset: 'h17', dasAllowed: true, splitHands: 2, resplitAces: false,
  surrenderRule: 'late', blackjackPays: '3:2', doubleRule: 'any', bankrollAmount: 20000, kellyFraction: 'half', tableMin: 10,
  tableMax: 500, betStep: 5, roundsPerHour: 90, targetRisk: 5,
});

let sim;
let planner;
let text;
let format;
before(async () => {
  format = await importApp('shared/format.js');
  sim = await importApp('simulator/sim-game.js');
  planner = await importApp('bankroll/planner.js');
  text = await importApp('bankroll/planner-text.js');
});

function storageWith(plannerRecord) {
  return {
    quorvel_game_settings: JSON.stringify(SETTINGS),
    quorvel_planner: JSON.stringify(Object.assign({ ramp: [1, 2, 4, 6, 8, 8, 8, 8, 8], tableRamp: null, spots: 1, rounds: 100000000,
      tripHours: 10, variance: null }, plannerRecord)),
  };
}

async function reasonOf(page, field) {
  return page.$eval(field, (input) => {
    const note = document.getElementById(input.getAttribute('aria-describedby'));
    return note.hidden ? '' : note.textContent;
  });
}

async function waitForStatus(page, pattern, what) {
  await page.waitForFunction((source) => new RegExp(source).test(document.getElementById('plannerStatus').textContent),
    pattern.source, { timeout: RUN_DEADLINE_MS })
    .catch((error) => { throw new Error(`${what} within ${RUN_DEADLINE_MS / 1000} s: ${error.message}`); });
}

const rowsOf = (page, selector) => page.$$eval(`${selector} tbody tr`, (rows) => rows.map((row) => [...row.cells].map((cell) => cell.textContent)));

describe('the planner\'s fields', () => {
  test('the game from the settings; the ramp, the rounds and the trip checked as typed and kept', async () => {
    const page = await session.openPage({ storage: { quorvel_game_settings: JSON.stringify(SETTINGS) } });
    await page.click('#plannerBtn');
    assert.equal(await page.textContent('#plannerGame'), 'Hi-Lo, 6 decks, H17 / Peek, DAS, LS, 75% penetration');
    assert.deepEqual(await page.$$eval('#plannerRamp label', (list) => list.map((l) => l.textContent)),
      ['\u2264 0', '+1', '+2', '+3', '+4', '+5', '+6', '+7', '\u2265 +8']);
    assert.deepEqual(await page.$$eval('#plannerRamp input', (list) => list.map((i) => i.value)), ['1', '2', '4', '6', '8', '8', '8', '8', '8']);
    assert.equal(await page.textContent('#plannerRampStatus'), 'The table bets by the default spread: 1, 2, 4, 6 and 8 units.');
    // [field, typed, reason ('' for none)]
    const cases = [
      ['#plannerRamp3', '0', 'Must be more than 0 and at most 1,000'],
      ['#plannerRamp3', '2.555', 'Must have at most 2 decimals'],
      ['#plannerRamp3', '5.5', ''],
      ['#plannerRoundsInput', '5000', 'Must be a whole number from 10,000 to 10,000,000,000'],
      ['#plannerRoundsInput', '2500000', ''],
      ['#plannerTripHoursInput', '0', 'Must be a whole number from 1 to 1,000'],
      ['#plannerTripHoursInput', '40', ''],
    ];
    for (const [field, typed, reason] of cases) {
      await page.fill(field, typed);
      assert.equal(await reasonOf(page, field), reason, `${field} "${typed}"`);
    }
    // Once left, a field shows the value in use.
    await page.fill('#plannerRamp5', '-1');
    assert.equal(await reasonOf(page, '#plannerRamp5'), 'Must be more than 0 and at most 1,000');
    await page.focus('#plannerRamp6');
    assert.deepEqual([await page.inputValue('#plannerRamp5'), await reasonOf(page, '#plannerRamp5')], ['8', '']);
    await page.fill('#plannerRamp5', '12');
    await page.selectOption('#plannerSpotsInput', '2');
    await page.click('#closePlannerBtn');
    await page.reload();
    await waitForReady(page);
    await page.click('#startGameBtn');
    await page.click('#plannerBtn');
    assert.deepEqual(await page.$$eval('#plannerRamp input', (list) => list.map((i) => i.value)), ['1', '2', '4', '5.5', '8', '12', '8', '8', '8']);
    assert.deepEqual(await page.$$eval('#plannerSpotsInput, #plannerRoundsInput, #plannerTripHoursInput', (list) => list.map((i) => i.value)),
      ['2', '2500000', '40']);
    assert.deepEqual(page.errors, []);
  });
});

describe('a run', () => {
  test('every figure is what the command line\'s counts of the same game give; the Kelly ramp goes to the table and back', async () => {
    const ramp = [1, 2, 4, 6, 8, 10, 12, 12, 12];
    const rounds = 300000;
    const page = await session.openPage({ storage: storageWith({ ramp, rounds, tripHours: 25 }) });
    await page.click('#plannerBtn');
    await page.click('#plannerRunBtn');
    await waitForStatus(page, /^Played 300,000 rounds in \d+\.\d s\.$/, 'no finished run');
    assert.equal(await page.isVisible('#plannerResults'), true);
    assert.equal(await page.isVisible('#plannerCancelBtn'), false);

    // The same game on the command line, and the figures from its counts.
    const game = sim.simulatorGame(SETTINGS, { spots: 1, rounds, seed: 1, bets: planner.simulatorBets(ramp) });
    const report = JSON.parse(execFileSync(simCli, ['--json', '--no-progress', '-'], { input: JSON.stringify(game), encoding: 'utf8' }));
    const buckets = planner.bucketCountsOf(report.counts);
    const plan = { unit: 10, roundsPerHour: 90, bankroll: 20000, targetRisk: 0.05, tripHours: 25, spots: 1 };
    const kelly = planner.kellyRamp(buckets, { bankroll: 20000, fraction: 0.5, step: 5, minimum: 10, maximum: 500, unit: 10, spots: 1 });
    const kellyUnits = kelly.units.map((u) => Math.max(0.01, Math.round(u * 100) / 100));
    const mine = planner.rampSummary(planner.rampMoments(buckets, ramp), plan);
    const theirs = planner.rampSummary(planner.rampMoments(buckets, kellyUnits), plan);
    const expected = text.summaryLines('\u00a3', plan, mine, theirs);
    assert.deepEqual(await rowsOf(page, '#plannerSummary'), expected);
    assert.equal(expected[0][0], 'Win per 100 rounds');
    assert.match(expected[0][1], /^−?£\d+\.\d\d ± £\d+\.\d\d$/);
    assert.equal(expected[9][0], 'Bankroll for 5 % risk');
    assert.equal(expected[10][0], 'Risk of ruin in a 25-hour trip');

    const countRows = await rowsOf(page, '#plannerCountTable');
    const dealtRows = planner.perCountRows(buckets, 1, ramp).filter((row) => row.rounds > 0);
    assert.equal(countRows.length, dealtRows.length);
    const plusTwo = countRows.find((row) => row[0] === '+2');
    const expectedPlusTwo = dealtRows.find((row) => row.trueCount === 2);
    assert.deepEqual(plusTwo.slice(0, 3), ['+2', text.plannerPercent(expectedPlusTwo.frequency), text.plannerEdge(expectedPlusTwo.edge)]);
    assert.equal(plusTwo[4], '4');
    assert.equal(await page.$$eval('#plannerCountChart svg rect', (list) => list.length), 1 + 21, 'a frame and a bar per count');
    assert.equal(await page.$$eval('#plannerRiskChart svg polyline', (list) => list.length), 1);

    // The variance of a one-spot run is what the table's Kelly bet divides by.
    const stored = await page.evaluate(() => JSON.parse(localStorage.getItem('quorvel_planner')));
    assert.equal(stored.variance.key, '6|h17|das|late|3:2|any|2|norsa');
    assert.ok(Math.abs(stored.variance.value - planner.flatRoundVariance(buckets)) < 1e-12);

    // The table's Kelly bet now divides by it, and says so.
    assert.equal(await page.getAttribute('#kellyBet', 'title'),
      `Variance of a round ${format.formatDecimal(planner.flatRoundVariance(buckets), 3)}, from the planner's last run of this game`);
    await page.click('#useKellyRampBtn');
    assert.equal(await page.textContent('#plannerRampStatus'),
      'The table bets by your chosen ramp: ' + kellyUnits.map(text.unitsText).join(', ') + ' units.');
    assert.deepEqual(await page.$$eval('#plannerRamp input', (list) => list.map((i) => i.value)), kellyUnits.map(String));
    await page.click('#closePlannerBtn');
    // Thirty low cards: a Hi-Lo true count of +30 over 282 cards, 5.53.
    await tap(page, 'other', ...Array(6).fill(['2', '3', '4', '5', '6']).flat());
    const units = kellyUnits[5];
    assert.equal(await page.textContent('#suggestedBet'), `£${Math.floor(10 * units + 0.5)} (${units}x)`);
    await page.reload();
    await waitForReady(page);
    await page.click('#startGameBtn');
    await tap(page, 'other', ...Array(6).fill(['2', '3', '4', '5', '6']).flat());
    assert.equal(await page.textContent('#suggestedBet'), `£${Math.floor(10 * units + 0.5)} (${units}x)`, 'kept across a reload');
    await page.click('#plannerBtn');
    await page.click('#restoreSpreadBtn');
    assert.equal(await page.textContent('#plannerRampStatus'), 'The table bets by the default spread: 1, 2, 4, 6 and 8 units.');
    await page.click('#closePlannerBtn');
    assert.equal(await page.textContent('#suggestedBet'), '£80 (8x)');
    assert.deepEqual(page.errors, []);
  });

  test('Cancel stops a long run and shows the figures of the rounds played; Copy as CSV puts them on the clipboard', async () => {
    const page = await session.openPage({ storage: storageWith({ rounds: 100000000 }) });
    await page.evaluate(() => {
      window.copied = [];
      Object.defineProperty(navigator, 'clipboard', { value: { writeText: async (value) => { window.copied.push(value); } } });
    });
    await page.click('#plannerBtn');
    await page.click('#plannerRunBtn');
    assert.equal(await page.isVisible('#plannerProgress'), true);
    await page.waitForFunction(() => document.getElementById('plannerProgress').value > 0, null, { timeout: RUN_DEADLINE_MS })
      .catch((error) => { throw new Error(`the run made no progress within ${RUN_DEADLINE_MS / 1000} s: ${error.message}`); });
    await page.click('#plannerCancelBtn');
    await waitForStatus(page, /^Stopped after [\d,]+ of 100,000,000 rounds: the figures are from the rounds played\.$/, 'no stop');
    assert.equal(await page.isVisible('#plannerResults'), true);
    assert.equal(await page.isVisible('#plannerProgress'), false);
    await page.click('#copyCsvBtn');
    await page.waitForFunction(() => window.copied.length === 1, null, { timeout: 5000 })
      .catch((error) => { throw new Error(`nothing reached the clipboard within 5 s: ${error.message}`); });
    const csv = await page.evaluate(() => window.copied[0]);
    const lines = csv.split('\n');
    assert.equal(lines[0], 'True count,Frequency,Edge,Variance,Your units,Kelly units');
    assert.equal(lines[22], '');
    assert.equal(lines[23], 'Figure,Your ramp,Kelly ramp');
    assert.match(lines[24], /^Rounds,\d+,\d+$/);
    assert.equal(await page.textContent('#plannerStatus'), 'Copied the table and the summary as CSV.');
    assert.deepEqual(page.errors, []);
  });
});
