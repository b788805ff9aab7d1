// The strategy status line, the count guidance line and the bet row: drawn
// from the session at every render; the bet field sets the bet unit.
import { betUnitsFor, strategyStatusText, suggestedBetText, suggestionFor } from './guidance.js';
import { formatShortest, numberOrZero } from './format.js';
import { changeSetting } from './session.js';
import { writeClass, writeText } from './view-writes.js';

let guidanceViewElements = null;

function guidanceElements() {
  if (guidanceViewElements === null) {
    const byId = (id) => document.getElementById(id);
    guidanceViewElements = { status: byId('strategyStatus'), suggestion: byId('suggestion'), bet: byId('suggestedBet') };
  }
  return guidanceViewElements;
}

export function renderStrategyStatus(session) {
  writeText(guidanceElements().status, strategyStatusText(session.system, session.ruleset, session.dasAllowed));
}

// normTc: the true count on the Hi-Lo scale.
export function renderBetGuidance(session, normTc) {
  const view = guidanceElements();
  const suggestion = suggestionFor(normTc);
  writeText(view.suggestion, suggestion.text);
  writeClass(view.suggestion, 'suggestion-row tone-' + suggestion.tone);
  writeText(view.bet, suggestedBetText(session.currency, session.baseUnit, betUnitsFor(normTc)));
}

// The currency symbol beside the bet field and the start screen's base unit.
export function renderCurrency(symbol) {
  document.getElementById('startBaseUnitCurrency').textContent = symbol;
  document.getElementById('betInputCurrency').textContent = symbol;
}

// The bet field shows the session's bet unit: drawn at start-up and for a
// fresh shoe, never while the user types into it.
export function renderBetField(session) {
  document.getElementById('betInput').value = formatShortest(session.baseUnit);
}

// Every keystroke sets the base unit. The field's minimum only steers its
// stepper: a typed 0, fraction or negative number is taken as it stands.
function onBetInput(event) {
  changeSetting('baseUnit', numberOrZero(event.target.value));
}

export function attachBetInput() {
  document.getElementById('betInput').addEventListener('input', onBetInput);
}
