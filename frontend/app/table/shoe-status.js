// The shoe as a whole: the last cards entered, how deep play has gone against
// the cut card, an estimate of the edge from the true count, and a warning
// when a rank has been entered more often than the shoe holds.
import { QuorvelCount } from '../shared/engines.js';
import { cardLabel, cardOrder, maxForRank, rankGroup } from '../shared/cards.js';
import { formatDecimal, formatShortest } from '../shared/format.js';
import { baseEdgeKey } from './base-edge-rules.js';
import { BASE_HOUSE_EDGES } from './base-edges.js';

// Oldest first, of all three sections alike.
export function lastCardChips(history) {
  return history.slice(-10).map((entry) => ({ label: cardLabel(entry.card), group: rankGroup(entry.card) }));
}

export function penetrationInfo(numDecks, cardsSeen, penetrationPct) {
  // Nearest whole number, an exact half rounding up.
  const roundHalfUp = (value) => Math.floor(value + 0.5);
  const totalCards = numDecks * 52;
  const currentPct = (cardsSeen / totalCards) * 100;
  const cutPosition = totalCards * (penetrationPct / 100);
  const cardsToCut = Math.max(0, roundHalfUp(cutPosition - cardsSeen));
  let stateClass = '';
  let tail = ' \u2014 ' + cardsToCut + ' cards to cut';
  if (currentPct >= penetrationPct) {
    stateClass = 'pen-past';
    tail = ' \u2014 past typical cut card';
  } else if (currentPct >= 0.7 * penetrationPct) {
    stateClass = 'pen-deep';
  }
  return {
    text: 'Penetration: ' + roundHalfUp(currentPct) + '% \u2022 cut at ' + formatShortest(penetrationPct) + '%' + tail,
    stateClass,
  };
}

// The house edge at the start of a 6- or 8-deck shoe under the table's rules
// (as tableRulesOf gives them; by default DAS, no surrender, 3:2, a double on
// any two cards and splits to two hands), or null: no other deck count, and no ruleset key outside
// the four, has a starting edge.
const DEFAULT_METER_RULES = Object.freeze({
  dasAllowed: true, surrender: false, blackjackPays: '3:2', doubleRule: 'any', splitHands: 2, resplitAces: false,
});

export function baseHouseEdge(numDecks, ruleset, tableRules = DEFAULT_METER_RULES) {
  const rules = Object.assign({}, DEFAULT_METER_RULES, tableRules, { ruleset });
  const key = baseEdgeKey(numDecks, rules);
  return Object.prototype.hasOwnProperty.call(BASE_HOUSE_EDGES, key) ? BASE_HOUSE_EDGES[key] : null;
}

// Two decimals of the magnitude, an exact half rounding up in magnitude.
function edgeMagnitudeText(edge) {
  return formatDecimal(Math.abs(edge), 2);
}

// The tone colours the value: bad red for the house, good green for the
// player, even yellow.
export function playerEdgeView(edge) {
  if (edge < 0) return { text: 'House Edge: ' + edgeMagnitudeText(edge) + '%', tone: 'bad' };
  if (edge > 0) return { text: 'Player Edge: +' + edgeMagnitudeText(edge) + '%', tone: 'good' };
  return { text: 'Even: 0.00%', tone: 'even' };
}

// Half a percentage point of edge per point of Hi-Lo-equivalent true count,
// the count the bet follows too, so that meter and bet always agree. The bar
// spans a player edge of -4 to +4 points; beyond that the pointer stays at its
// end while the text goes on with the full value. An empty system key is Hi-Lo.
// Without a starting edge for the shoe the value is unknown (grey).
export function advantageMeter(numDecks, cardsSeen, runningCount, ruleset, systemKey, tableRules) {
  const edge = meterPlayerEdge(numDecks, cardsSeen, runningCount, ruleset, systemKey, tableRules);
  if (edge === null) return { pointer: 50, text: 'House Edge: N/A', tone: 'unknown' };
  const view = playerEdgeView(edge);
  return { pointer: Math.min(Math.max(50 + 12.5 * edge, 0), 100), text: view.text, tone: view.tone };
}

// The meter's player edge in percentage points, or null where the shoe has
// no starting edge.
export function meterPlayerEdge(numDecks, cardsSeen, runningCount, ruleset, systemKey, tableRules) {
  const base = baseHouseEdge(numDecks, ruleset, tableRules);
  if (base === null) return null;
  // -base + 0.5 * true count, as one division so that its two decimals round
  // exactly wherever the count is whole: the base edges have five decimals,
  // and the true count is 52 times the running count over the cards left (the
  // count engine's decks left, floor included, times 52). The running count
  // is brought to the Hi-Lo scale as the true count would be; under Hi-Lo
  // itself that divides by exactly 1.
  const scale = 100000;
  const cardsLeft = Math.round(QuorvelCount.decksRemaining(numDecks, cardsSeen) * 52);
  const hiloRunningCount = QuorvelCount.hiloEquivalentTC(runningCount, systemKey || 'hilo');
  return ((scale / 2) * 52 * hiloRunningCount - Math.round(base * scale) * cardsLeft) / (scale * cardsLeft);
}

// Whether no rank has been entered more often than the shoe holds.
export function tallyFitsShoe(rankCounts, numDecks) {
  for (const card of cardOrder) {
    if ((rankCounts[card] || 0) > maxForRank(card, numDecks)) return false;
  }
  return true;
}

export function compositionEntries(rankCounts, numDecks) {
  const entries = [];
  for (const card of cardOrder) {
    const tally = rankCounts[card] || 0;
    const max = maxForRank(card, numDecks);
    if (tally > max) entries.push(cardLabel(card) + ': ' + tally + '/' + max);
  }
  return entries;
}

export function compositionWarningText(entries) {
  return '\u26a0 Composition error \u2014 more of a rank entered than exist in the shoe: ' +
    entries.join(', ') + '. Check your entries or deck count.';
}
