// The true-count drill's logic: twenty items a set, each a running count and
// the cards seen; the answer is the true count as the live table shows it
// (the running count over the decks left, in the system's own units, one
// decimal, a half away from zero), judged exact.
import { randomWhole } from './drill-random.js';
import { formatOneDecimal } from './format.js';
import { parseCount } from './running-count-drill.js';

export const TRUE_COUNT_SET_SIZE = 20;

// The steps a system's running count moves in: halves for Wong Halves.
export function countStep(tags) {
  return Object.values(tags).some((tag) => !Number.isInteger(tag)) ? 0.5 : 1;
}

// The count engine's true count (decks left floored at a quarter deck) as the
// live table writes it.
export function trueCountText(countEngine, runningCount, numDecks, cardsSeen) {
  return formatOneDecimal(countEngine.trueCount(runningCount, numDecks, cardsSeen));
}

// The discard as the eye sees it: decks to the nearest half deck.
export function discardDecks(cardsSeen) {
  return Math.round((cardsSeen / 52) * 2) / 2;
}

// One item: at least half a deck seen and half a deck left, and a running
// count whose true count lies between -4 and +8 on the system's own scale
// (about where a counter meets one at the table).
export function trueCountItem(countEngine, system, numDecks, random) {
  const tags = countEngine.systems[system].tags;
  const step = countStep(tags);
  const shoeSize = numDecks * 52;
  const cardsSeen = randomWhole(random, 26, shoeSize - 26);
  const decksLeft = countEngine.decksRemaining(numDecks, cardsSeen);
  const aimed = randomWhole(random, -4, 8) + random() - 0.5;
  const runningCount = Math.round((aimed * decksLeft) / step) * step;
  return {
    runningCount: runningCount === 0 ? 0 : runningCount,
    cardsSeen,
    answer: trueCountText(countEngine, runningCount, numDecks, cardsSeen),
  };
}

export function trueCountSet(countEngine, system, numDecks, random, size = TRUE_COUNT_SET_SIZE) {
  const items = [];
  for (let n = 0; n < size; n += 1) items.push(trueCountItem(countEngine, system, numDecks, random));
  return items;
}

// A typed true count is exact when it is the shown one to the last digit
// once read as a number: "1.5", "+1.5" and "1.50" alike; "2" for "2.0".
export function judgeTrueCount(text, item) {
  const answer = parseCount(text);
  return { exact: answer !== null && answer === Number(item.answer), answer, truth: item.answer };
}

export function trueCountVerdictText(judgement) {
  const truth = judgement.truth;
  if (judgement.exact) return `✓ Exact — the true count is ${truth}.`;
  const said = judgement.answer === null ? 'no count' : String(judgement.answer);
  return `✗ Not exact — the true count is ${truth}, you said ${said}.`;
}

// A set's figures: the share of exact answers and the mean answer time.
export function trueCountFigures(results) {
  const exact = results.filter((r) => r.exact).length;
  const totalMs = results.reduce((sum, r) => sum + r.ms, 0);
  return {
    exact,
    asked: results.length,
    accuracy: results.length > 0 ? (exact / results.length) * 100 : 0,
    secondsPerItem: results.length > 0 ? totalMs / results.length / 1000 : 0,
  };
}
