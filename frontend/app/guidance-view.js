// The strategy status line, the count guidance line and the bet row: drawn
// from the session at every render; the bet field sets the bet unit.
import { betUnitsFor, strategyStatusText, suggestedBetText, suggestionFor } from './guidance.js';
import { numberOrZero } from './format.js';
import { changeSetting } from './session.js';

export function renderStrategyStatus(session) {
  document.getElementById('strategyStatus').textContent =
    strategyStatusText(session.system, session.ruleset, session.dasAllowed);
}

// normTc: the true count on the Hi-Lo scale.
export function renderBetGuidance(session, normTc) {
  const suggestion = suggestionFor(normTc);
  const line = document.getElementById('suggestion');
  line.textContent = suggestion.text;
  line.className = 'suggestion-row tone-' + suggestion.tone;
  document.getElementById('suggestedBet').textContent =
    suggestedBetText(session.currency, session.baseUnit, betUnitsFor(normTc));
}

// The currency symbol beside the bet field and the start screen's base unit.
export function renderCurrency(symbol) {
  document.getElementById('startBaseUnitCurrency').textContent = symbol;
  document.getElementById('betInputCurrency').textContent = symbol;
}

// Every keystroke sets the base unit. The field's minimum only steers its
// stepper: a typed 0, fraction or negative number is taken as it stands.
function onBetInput(event) {
  changeSetting('baseUnit', numberOrZero(event.target.value));
}

export function attachBetInput() {
  document.getElementById('betInput').addEventListener('input', onBetInput);
}
