// The exact edge of the next round beside the meter's title: what one round
// dealt from the cards left is worth per unit of its initial bet, played at
// its best under the session's rules (the exact engine, in a worker). As
// plain functions of a session and of the worker's answer.
import { cardOrder } from '../shared/cards.js';
import { EV_NO_VALUE_TEXT } from './ev-figures.js';
import { tableRulesKey, tableRulesOf } from '../table/table-rules.js';

const EDGE_LABEL = 'Exact edge: ';

// What the worker is asked for a session. The cards of a round in progress
// count as seen: the tallies hold them.
export function exactEdgeRequestFor(session) {
  const rankCounts = {};
  for (const card of cardOrder) rankCounts[card] = session.rankCounts[card] || 0;
  return { kind: 'edge', numDecks: session.numDecks, rankCounts, ...tableRulesOf(session) };
}

// Two requests with the same key have the same answer.
export function exactEdgeRequestKey(request) {
  let key = request.numDecks + '|' + tableRulesKey(request) + '|';
  for (const card of cardOrder) key += request.rankCounts[card] + ',';
  return key;
}

// A value in percent of the bet with its sign and two decimals: "+0.84 %",
// "−0.52 %"; an exact half rounds away from zero, and a value that rounds to
// zero has no sign. The minus is U+2212.
export function formatEdgePercent(value) {
  const hundredths = Math.round(Math.abs(value) * 10000);
  if (hundredths === 0) return '0.00 %';
  return (value < 0 ? '\u2212' : '+') + (hundredths / 100).toFixed(2) + ' %';
}

// What the edge shows, as { text, tone, pending, title }.
//   value: the answer for the shoe now; undefined while it is being worked
//          out, null where the shoe has no value (too few cards left to
//          finish a round, tallies beyond the shoe, no worker);
//   previous: the value shown last (undefined before the first), kept
//          meanwhile and marked pending;
//   shoeFits: the cards entered fit the shoe, so a shoe without a value is
//          one too short to value: the tooltip says so.
// Tones as the meter's: good for the player, bad for the house.
export function exactEdgeView(value, previous, shoeFits = false) {
  const pending = value === undefined;
  const shown = pending ? previous : value;
  if (shown === undefined) return { text: EDGE_LABEL + '\u2026', tone: 'unknown', pending, title: '' };
  if (shown === null) {
    return { text: EDGE_LABEL + '\u2014', tone: 'unknown', pending, title: shoeFits && !pending ? EV_NO_VALUE_TEXT : '' };
  }
  const percent = formatEdgePercent(shown);
  let tone = 'even';
  if (percent.startsWith('+')) tone = 'good';
  else if (percent.startsWith('\u2212')) tone = 'bad';
  return { text: EDGE_LABEL + percent, tone, pending, title: '' };
}
