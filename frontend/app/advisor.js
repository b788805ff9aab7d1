'use strict';
// The Suggested Play box: basic strategy with the ruleset's overrides, taken
// over by count-based index plays at their thresholds, and insurance advice
// against an ace. Every threshold is on the Hi-Lo scale; other counting systems
// are brought to that scale before a comparison.

// Index plays. An id names the situation it covers, which is how a hand finds
// its row: hard total + "v" + up-card ("16v10"), "1010v" + up-card for a pair
// of ten-valued cards, or "insurance". A row of one of these forms added here
// works in the advisor and the panel with no other change.
function indexPlay(id, hand, action, fallback, s17, h17, enhcS17, enhcH17) {
  return { id, hand, action, fallback, threshold: { s17, h17, enhc_s17: enhcS17, enhc_h17: enhcH17 } };
}

// A threshold no true count met in play reaches, for a play that never pays:
// the row keeps its fallback. While the entries fit the shoe a Hi-Lo running
// count is at most the number of cards left, so its true count cannot pass 52
// (every card left a ten or an ace), and the other balanced counts on the
// Hi-Lo scale stay below 63. 99 is out of reach and still reads as a plain
// number in the panel and the notes.
const NEVER_REACHED = 99;

// Thresholds per ruleset column: s17, h17, enhc_s17, enhc_h17.
//
// Without a hole card (the enhc columns) a dealer blackjack takes a doubled
// stake as well. Only a ten or an ace up can make one; standing or hitting
// loses the one stake to it alike, and insurance is settled on the share of
// tens either way, so every other row keeps the thresholds of the games where
// the dealer peeks. The doubles against a
// ten or an ace never pay: in six- and eight-deck shoes, at every true count
// up to +11 and beyond, doubling 11 or 10 against an ace still costs more than
// a quarter of a bet against hitting, and 10 against a ten at least a twentieth
// (tools/index-plays derives this from the advantage engine; derivation.md
// there has the figures).
const deviations = [
  indexPlay('insurance', 'Insurance', 'Take Insurance', "Don't Take", 3, 3, 3, 3),
  indexPlay('16v9', '16 vs Dealer 9', 'Stand', 'Hit', 5, 5, 5, 5),
  indexPlay('16v10', '16 vs Dealer 10', 'Stand', 'Hit', 0, 0, 0, 0),
  indexPlay('15v10', '15 vs Dealer 10', 'Stand', 'Hit', 4, 4, 4, 4),
  indexPlay('13v2', '13 vs Dealer 2', 'Stand', 'Hit', -1, -1, -1, -1),
  indexPlay('13v3', '13 vs Dealer 3', 'Stand', 'Hit', -2, -2, -2, -2),
  indexPlay('12v2', '12 vs Dealer 2', 'Stand', 'Hit', 3, 3, 3, 3),
  indexPlay('12v3', '12 vs Dealer 3', 'Stand', 'Hit', 2, 2, 2, 2),
  indexPlay('12v4', '12 vs Dealer 4', 'Stand', 'Hit', 0, 0, 0, 0),
  indexPlay('12v5', '12 vs Dealer 5', 'Stand', 'Hit', -2, -2, -2, -2),
  indexPlay('12v6', '12 vs Dealer 6', 'Stand', 'Hit', -1, -3, -1, -3),
  indexPlay('11vA', '11 vs Dealer A', 'Double', 'Hit', 1, -1, NEVER_REACHED, NEVER_REACHED),
  indexPlay('10v10', '10 vs Dealer 10', 'Double', 'Hit', 4, 4, NEVER_REACHED, NEVER_REACHED),
  indexPlay('10vA', '10 vs Dealer A', 'Double', 'Hit', 4, 3, NEVER_REACHED, NEVER_REACHED),
  indexPlay('9v2', '9 vs Dealer 2', 'Double', 'Hit', 1, 1, 1, 1),
  indexPlay('9v7', '9 vs Dealer 7', 'Double', 'Hit', 3, 3, 3, 3),
  indexPlay('1010v5', '10,10 vs Dealer 5', 'Split', 'Stand', 5, 5, 5, 5),
  indexPlay('1010v6', '10,10 vs Dealer 6', 'Split', 'Stand', 4, 4, 4, 4),
];

// Taken before any edit; restoring copies out of it, so it is frozen to keep
// edits from ever reaching it.
const defaultDeviationThresholds = Object.freeze(
  deviations.reduce((defaults, dev) => {
    defaults[dev.id] = Object.freeze(Object.assign({}, dev.threshold));
    return defaults;
  }, {}),
);

// The row (at most one) whose call in the panel flashes: the play that moved
// the current suggestion away from basic strategy.
const flashingDeviationIds = new Set();

function findDeviation(id) {
  return deviations.find((dev) => dev.id === id);
}

// The ruleset column a row is read from, and edited in: an empty key means
// "s17", and a key the row has no column for reads the "s17" column.
function thresholdKey(dev, ruleset) {
  const key = ruleset || 's17';
  return Object.prototype.hasOwnProperty.call(dev.threshold, key) ? key : 's17';
}

function thresholdFor(dev, ruleset) {
  return dev.threshold[thresholdKey(dev, ruleset)];
}

const hardPlayCodes = Object.freeze({ Stand: 'S', Hit: 'H', Double: 'D' });
const tenPairPlayCodes = Object.freeze({ Split: 'P', Stand: 'S' });

// The play shown for a hand that has none left.
const NO_PLAY = '\u2014';

// splitHand: the hand was made by a split. With the DAS flag it decides which
// plays are open (handOptions), and only an open play is ever advised.
function getAdvisorSuggestion(cards, dealer, tc, ruleset, dasAllowed, systemKey, splitHand) {
  const open = handOptions(cards, Boolean(splitHand), dasAllowed);
  if (!open.stand) return { label: NO_PLAY, note: 'Hand is bust', activeDeviationId: null };

  const system = systemKey || 'hilo';
  // A pair that cannot be split is a two-card total like any other.
  const basic = open.split
    ? getBasicAction(cards, dealer, ruleset, dasAllowed)
    : getBasicActionByTotal(cards, dealer, ruleset);
  let code = basic.code;
  let matched = null;
  let note = 'Basic strategy';

  const factor = QuorvelCount.systemScaleFactor(system);
  const normTc = QuorvelCount.hiloEquivalentTC(tc, system);
  const scaleNote = Math.abs(factor - 1) > 0.01
    ? ' (TC ' + formatOneDecimal(tc) + ' \u2192 ' + formatOneDecimal(normTc) + ' Hi-Lo-equiv)'
    : '';

  function applyIndexPlay(id, codes) {
    const row = findDeviation(id);
    if (!row) return;
    const th = thresholdFor(row, ruleset);
    const go = normTc >= th;
    const word = go ? row.action : row.fallback;
    if (!Object.prototype.hasOwnProperty.call(codes, word)) return;
    matched = row;
    code = codes[word];
    note = go
      ? 'Count deviation' + scaleNote + ' \u2014 \u2265 ' + formatShortest(th)
      : 'Basic strategy' + scaleNote + ' (< ' + formatShortest(th) + ')';
  }

  // A pair that can be split is never looked up by its total, and soft hands
  // never use a hard-total play; only a pair of tens has plays of its own.
  if (!open.split) {
    const value = computeHandValue(cards);
    if (!value.soft) applyIndexPlay(value.total + 'v' + dealer, hardPlayCodes);
  } else if (cards[0] === '10') {
    applyIndexPlay('1010v' + dealer, tenPairPlayCodes);
  }

  let insuranceNote = '';
  const insurance = dealer === 'A' ? findDeviation('insurance') : undefined;
  if (insurance) {
    const th = thresholdFor(insurance, ruleset);
    insuranceNote = normTc >= th
      ? ' Also: take insurance (Hi-Lo-equiv \u2265 ' + formatShortest(th) + ').'
      : " Also: don't take insurance.";
  }

  // A double the table does not allow falls back as basic strategy does where
  // doubling is not offered: soft 18 and 19 stand, every other hand hits. What
  // takes its place is no index play, so no row is reported active for it.
  if (code === 'D' && !open.double) {
    const value = computeHandValue(cards);
    const instead = value.soft && (value.total === 18 || value.total === 19) ? 'S' : 'H';
    const reason = cards.length > 2 ? "Double isn't available with 3+ cards" : "Double after split isn't allowed";
    code = instead;
    matched = null;
    note = reason + ' \u2014 ' + actionLabels[instead] + ' instead';
  }

  return {
    label: actionLabels[code] || 'Hit',
    note: insuranceNote ? note + '.' + insuranceNote : note,
    activeDeviationId: matched && code !== basic.code ? matched.id : null,
  };
}

// The ruleset's label with " · No DAS" put before its closing bracket. A
// ruleset key with no label shows no label at all.
function advisorRulesetLabelText(ruleset, dasAllowed) {
  const key = ruleset || 's17';
  if (!Object.prototype.hasOwnProperty.call(rulesetLabels, key)) return '';
  const label = rulesetLabels[key];
  return dasAllowed === false ? label.slice(0, -1) + ' \u00b7 No DAS)' : label;
}

function handIndicatorText(handCount, activeHandIndex) {
  return handCount > 1 ? ' \u2014 Hand ' + (activeHandIndex + 1) : '';
}

// Everything the Suggested Play box shows for a session at a true count (in
// the session's own system). No advice until the active hand has two cards
// and the dealer an up-card; the up-card is the dealer's first card for good.
function suggestedPlayView(session, tc) {
  const hand = session.myHands[session.activeHandIndex] || [];
  const view = {
    rulesetLabel: advisorRulesetLabelText(session.ruleset, session.dasAllowed),
    handIndicator: handIndicatorText(session.myHands.length, session.activeHandIndex),
    action: '\u2013',
    actionClass: '',
    note: '',
    activeDeviationId: null,
  };
  if (hand.length < 2 || session.dealerHand.length === 0) return view;
  const suggestion = getAdvisorSuggestion(hand, session.dealerHand[0], tc, session.ruleset,
    session.dasAllowed, session.system, session.myHands.length > 1);
  view.action = suggestion.label;
  view.actionClass = advisorActionClass(suggestion.label);
  view.note = suggestion.note;
  view.activeDeviationId = suggestion.activeDeviationId;
  return view;
}

// Returns the play shown, for the EV row that follows it in the render.
function renderSuggestedPlay() {
  const tc = trueCount();
  const view = suggestedPlayView(state, tc);
  document.getElementById('advisorRulesetLabel').textContent = view.rulesetLabel;
  document.getElementById('handIndicator').textContent = view.handIndicator;

  flashingDeviationIds.clear();
  if (view.activeDeviationId !== null) flashingDeviationIds.add(view.activeDeviationId);
  updateDeviationCalls(tc);

  const action = document.getElementById('advisorAction');
  action.textContent = view.action;
  action.className = view.actionClass ? 'advisor-result-action ' + view.actionClass : 'advisor-result-action';
  document.getElementById('advisorNote').textContent = view.note;
  return view.action;
}
