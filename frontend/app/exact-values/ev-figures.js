// What the EV row shows, as plain functions of a session and of the values
// the worker gives back: the options open to the active hand, the request for
// a position, the percent forms, the best option and the line that says where
// it differs from the Suggested Play.
import { actionLabels } from '../shared/catalog.js';
import { cardOrder } from '../shared/cards.js';
import { activeHandOptions } from '../table/hands.js';
import { tableRulesKey, tableRulesOf } from '../table/table-rules.js';

// The row's entries in their order, each an action's label.
export const evOptions = Object.freeze([
  Object.freeze({ key: 'stand', label: actionLabels.S, id: 'evStand' }),
  Object.freeze({ key: 'hit', label: actionLabels.H, id: 'evHit' }),
  Object.freeze({ key: 'double', label: actionLabels.D, id: 'evDouble' }),
  Object.freeze({ key: 'split', label: actionLabels.P, id: 'evSplit' }),
  Object.freeze({ key: 'surrender', label: actionLabels.R, id: 'evSurrender' }),
]);

export const EV_NOT_OPEN = '\u2014';
const EV_PENDING = '\u2026';

// Which options the active hand has, or null while there is nothing to value
// (fewer than two cards, no up-card yet, or a busted hand). They are the
// options the Suggested Play and the split button go by.
export function evOpenOptions(session) {
  const hand = session.myHands[session.activeHandIndex] || [];
  if (hand.length < 2 || session.dealerHand.length === 0) return null;
  const open = activeHandOptions(session);
  return open.stand ? open : null;
}

// What the worker is asked to value for a session, without an id; null when
// there is nothing to value. Copies, so later taps cannot change it.
export function evRequestFor(session) {
  const open = evOpenOptions(session);
  if (open === null) return null;
  const rankCounts = {};
  for (const card of cardOrder) rankCounts[card] = session.rankCounts[card] || 0;
  // After a split the active hand is a split hand (its 21 is no natural);
  // the other hand may still draw from the same shoe.
  const splitHand = session.myHands.length > 1;
  const otherHands = session.myHands.filter((hand, index) => index !== session.activeHandIndex).map((hand) => hand.slice());
  return {
    hand: session.myHands[session.activeHandIndex].slice(),
    upcard: session.dealerHand[0],
    numDecks: session.numDecks,
    rankCounts,
    ...tableRulesOf(session),
    splitHand,
    otherHands,
    handsInRound: session.myHands.length,
    open,
  };
}

// Two requests with the same key have the same answer. Built on every render
// that has a position, so it is a plain join rather than JSON.
export function evRequestKey(request) {
  let key = request.hand.join(',') + '|' + request.upcard + '|' + request.numDecks + '|' + tableRulesKey(request) + '|' +
    request.open.double + request.open.split + request.open.surrender + '|' + request.splitHand + '|' +
    request.otherHands.map((hand) => hand.join(',')).join(';') + '|';
  for (const card of cardOrder) key += request.rankCounts[card] + ',';
  return key;
}

// A value in tenths of a percent, as the row shows it.
function evTenths(ev) {
  const tenths = Math.round(Math.abs(ev) * 1000);
  return ev < 0 ? -tenths : tenths;
}

// A value in percent of the bet with its sign and one decimal: "−54.0 %",
// "+12.3 %"; an exact half rounds away from zero, and a value that rounds to
// zero has no sign. The minus is U+2212.
export function formatEvPercent(ev) {
  const tenths = evTenths(ev);
  if (tenths === 0) return '0.0 %';
  return (tenths < 0 ? '\u2212' : '+') + (Math.abs(tenths) / 10).toFixed(1) + ' %';
}

// The key of the option worth most, or null when nothing was valued. On a tie
// the Suggested Play's option wins, then the first in the row's order.
export function bestEvOption(values, suggestionLabel) {
  let best = null;
  for (const option of evOptions) {
    const value = values[option.key];
    if (value === null || value === undefined) continue;
    if (best === null || value > values[best]) best = option.key;
  }
  const suggested = evOptions.find((option) => option.label === suggestionLabel);
  if (best !== null && suggested && values[suggested.key] === values[best]) return suggested.key;
  return best;
}

// Why the exact values and the Suggested Play can part: the values are those
// of the exact cards left, while the advice goes by the count or by a full
// shoe's basic strategy.
const REASON_INDEX_PLAY = ' for the exact cards left (the index play follows the count)';
const REASON_BASIC = ' for the exact cards left (basic strategy is worked out for a full shoe)';

// What the row's line says where an open option has no value, and the cards
// entered fit the shoe: the shoe holds too few cards for the engine to follow
// every way the round could go.
export const EV_NO_VALUE_TEXT = 'Too few cards left to work out every line of play';

// The line shown when the best option is not the Suggested Play's, by how
// much it is better and why they differ; '' when they agree. The margin is
// the difference of the exact values, rounded once to the row's precision.
// When the suggested option has no value of its own (not open here), there
// is no margin to give.
export function evDisagreementText(values, best, suggestionLabel, byIndexPlay = false) {
  if (best === null) return '';
  const option = evOptions.find((entry) => entry.key === best);
  if (option.label === suggestionLabel) return '';
  const reason = byIndexPlay ? REASON_INDEX_PLAY : REASON_BASIC;
  const suggested = evOptions.find((entry) => entry.label === suggestionLabel);
  const other = suggested ? values[suggested.key] : null;
  if (other === null || other === undefined) return 'Exact EV favours ' + option.label + reason;
  const tenths = Math.round((values[best] - other) * 1000);
  const margin = tenths === 0 ? 'less than 0.1' : (tenths / 10).toFixed(1);
  return 'Exact EV favours ' + option.label + ' by ' + margin + ' %' + reason;
}

// Everything the row shows, as { entries: [{ id, name, value, best }],
// verdict, pending }.
//   open: the options open now (null: nothing to value, every entry "—");
//   values: the answer for this position, or null while it is pending;
//   previous: the values shown last (any position), kept dimmed meanwhile;
//   why: { byIndexPlay: an index play decided the Suggested Play,
//          shoeFits: the cards entered fit the shoe, so an open option
//          left without a value means a shoe too short to value it }.
export function evRowView(open, values, previous, suggestionLabel, why = {}) {
  const pending = open !== null && values === null;
  const best = open !== null && values !== null ? bestEvOption(values, suggestionLabel) : null;
  let unvalued = false;
  const entries = evOptions.map((option) => {
    let value = EV_NOT_OPEN;
    if (open !== null && open[option.key]) {
      if (!pending) {
        const ev = values[option.key];
        if (ev === null || ev === undefined) unvalued = true;
        else value = formatEvPercent(ev);
      } else {
        const before = previous ? previous[option.key] : null;
        value = before === null || before === undefined ? EV_PENDING : formatEvPercent(before);
      }
    }
    return { id: option.id, name: option.label, value, best: option.key === best };
  });
  let verdict = '';
  if (!pending && values !== null) {
    verdict = evDisagreementText(values, best, suggestionLabel, why.byIndexPlay === true);
    if (verdict === '' && unvalued && why.shoeFits === true) verdict = EV_NO_VALUE_TEXT;
  }
  return { entries, verdict, pending };
}
