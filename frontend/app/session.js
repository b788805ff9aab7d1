'use strict';
// The tracker's session: one record for the shoe being played and the round in
// progress, and every operation that changes it. Each operation that changes
// the record ends with render(); a request that does not fit the session
// (nothing to undo, a split of a non-pair, a missing hand) is ignored silently,
// without a render. Nothing is refused at entry: hands may pass 21 and ranks
// may be entered more often than the shoe holds.

function emptyRankCounts() {
  const counts = {};
  for (const card of cardOrder) counts[card] = 0;
  return counts;
}

// Created once and never replaced: operations reassign its fields, so any
// code holding the record keeps seeing the live session.
const state = {
  runningCount: 0,
  cardsSeen: 0,
  numDecks: 8,
  system: 'hilo',
  baseUnit: 5,
  penetrationPct: 50,
  ruleset: 's17',
  dasAllowed: true,
  currency: '£',
  history: [],
  myHands: [[]],
  activeHandIndex: 0,
  dealerHand: [],
  rankCounts: emptyRankCounts(),
};

// History length at which the dealer's ace up-card was entered; null when
// empty. It stays set only while that ace is the last card recorded, which is
// when the insurance decision is on the table.
let insuranceFlashHistoryLength = null;

function getInsuranceMarker() {
  return insuranceFlashHistoryLength;
}

function activeHand() {
  return state.myHands[state.activeHandIndex];
}

function decksRemaining() {
  return QuorvelCount.decksRemaining(state.numDecks, state.cardsSeen);
}

// In the units of the session's own counting system; callers that compare it
// with Hi-Lo-calibrated numbers convert it themselves.
function trueCount() {
  return QuorvelCount.trueCount(state.runningCount, state.numDecks, state.cardsSeen);
}

function recordCard(card, section) {
  state.runningCount += QuorvelCount.cardTag(state.system, card);
  state.cardsSeen += 1;
  const handIndex = state.activeHandIndex;
  state.history.push({ card, section, handIndex });

  if (section === 'dealer' && state.dealerHand.length === 0 && card === 'A') {
    insuranceFlashHistoryLength = state.history.length;
  } else if (insuranceFlashHistoryLength !== null && state.history.length > insuranceFlashHistoryLength) {
    insuranceFlashHistoryLength = null;
  }

  state.rankCounts[card] = (state.rankCounts[card] || 0) + 1;

  if (section === 'mine') {
    state.myHands[handIndex].push(card);
  } else if (section === 'dealer') {
    state.dealerHand.push(card);
  }
  render();
}

// The history is cleared whenever the counting system changes, so the tag
// taken off here is the tag that was added. Undo goes on past the start of the
// round into earlier rounds of the shoe; their hands are gone, so such an undo
// only takes back the count, the cards seen and the tally.
function undo() {
  if (state.history.length === 0) return;
  const entry = state.history.pop();
  state.runningCount -= QuorvelCount.cardTag(state.system, entry.card);
  state.cardsSeen -= 1;
  state.rankCounts[entry.card] = Math.max(0, (state.rankCounts[entry.card] || 0) - 1);

  if (entry.section === 'mine') {
    const hand = state.myHands[entry.handIndex];
    if (hand) hand.pop();
  } else if (entry.section === 'dealer') {
    state.dealerHand.pop();
  }
  render();
}

// What a hand may do at the table: the one decision that the Suggested Play,
// the EV row and the split button share, so that no panel offers a play
// another one rules out. A busted hand has no play at all. Doubling takes the
// first two cards, and on a hand made by a split needs double after split.
// A round has one split: a pair on a split hand is only a two-card total.
function handOptions(hand, splitHand, dasAllowed) {
  const live = computeHandValue(hand).total <= 21;
  const twoCards = hand.length === 2;
  return {
    stand: live,
    hit: live,
    double: twoCards && !(splitHand && dasAllowed === false),
    split: twoCards && !splitHand && hand[0] === hand[1],
  };
}

// The options of the session's active hand; its hands come from a split
// whenever there are two.
function activeHandOptions(session) {
  const hand = session.myHands[session.activeHandIndex] || [];
  return handOptions(hand, session.myHands.length > 1, session.dasAllowed);
}

// One split per round, of exactly two equal rank tokens.
function canSplitHands(myHands) {
  return myHands.length === 1 && handOptions(myHands[0], false, true).split;
}

function splitCurrentHand() {
  if (!canSplitHands(state.myHands)) return;

  // The pair's second card now belongs to Hand 2: re-point its history entry
  // so that undo takes it from the hand it is in.
  let latest = null;
  let entries = 0;
  for (const entry of state.history) {
    if (entry.section === 'mine' && entry.handIndex === 0) {
      latest = entry;
      entries += 1;
    }
  }
  if (entries >= 2) latest.handIndex = 1;

  const [first, second] = state.myHands[0];
  state.myHands = [[first], [second]];
  state.activeHandIndex = 0;
  render();
}

function switchActiveHand(index) {
  if (!Number.isInteger(index) || index < 0 || index >= state.myHands.length) return;
  state.activeHandIndex = index;
  render();
}

// The cards stay dealt from the shoe: count, tallies and history are kept.
function newRound() {
  insuranceFlashHistoryLength = null;
  state.myHands = [[]];
  state.activeHandIndex = 0;
  state.dealerHand = [];
  render();
}

// A fresh shoe. Settings are kept; the callers store settings, rebuild the
// card grids and render as their own steps require.
function resetShoe() {
  insuranceFlashHistoryLength = null;
  state.runningCount = 0;
  state.cardsSeen = 0;
  state.history = [];
  state.myHands = [[]];
  state.activeHandIndex = 0;
  state.dealerHand = [];
  state.rankCounts = emptyRankCounts();
}
