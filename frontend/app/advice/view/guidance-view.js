// The strategy status line, the count guidance line and the bet row: drawn
// from the session at every render; the bet field sets the bet unit.
import { checkBetUnit } from '../../settings/field-checks.js';
import { checkField, showFieldValue } from '../../settings/view/field-view.js';
import { formatShortest } from '../../shared/format.js';
import { tableRamp } from '../../bankroll/planner-state.js';
import { rampUnitsAt } from '../../bankroll/planner.js';
import { strategyStatusText, suggestedBetText, suggestionFor } from '../guidance.js';
import { tableRuleTags } from '../../table/table-rules.js';
import { changeSetting } from '../../table/session.js';
import { elementsOnFirstUse, writeClass, writeText } from '../../shared/view/view-writes.js';

const guidanceElements = elementsOnFirstUse({ status: 'strategyStatus', suggestion: 'suggestion', bet: 'suggestedBet' });

export function renderStrategyStatus(session) {
  writeText(guidanceElements().status, strategyStatusText(session.system, session.ruleset, session.dasAllowed,
    tableRuleTags(session)));
}

// normTc: the true count on the Hi-Lo scale. The bet follows the table's
// ramp: the planner's where the player chose one, else the spread.
export function renderBetGuidance(session, normTc) {
  const view = guidanceElements();
  const suggestion = suggestionFor(normTc);
  writeText(view.suggestion, suggestion.text);
  writeClass(view.suggestion, 'suggestion-row tone-' + suggestion.tone);
  writeText(view.bet, suggestedBetText(session.currency, session.baseUnit, rampUnitsAt(tableRamp(), normTc)));
}

// The currency symbol beside the bet field and the start screen's base unit.
export function renderCurrency(symbol) {
  document.getElementById('startBaseUnitCurrency').textContent = symbol;
  document.getElementById('betInputCurrency').textContent = symbol;
}

// The bet field shows the unit in use: at start-up and for a fresh shoe.
export function renderBetField(baseUnit) {
  showFieldValue(document.getElementById('betInput'), formatShortest(baseUnit));
}

// Every keystroke that leaves a good amount in the field sets the base unit;
// anything else marks the field and keeps the unit in use (and stored) as it
// was. The field's minimum only steers its stepper: a typed 0 or fraction is
// taken as it stands.
function onBetInput(event) {
  const result = checkField(event.target, checkBetUnit);
  if (result.reason === undefined) changeSetting('baseUnit', result.value);
}

// An edit that ends on a good amount shows it in its plain form ("1e3" is
// 1000, "05" is 5); a bad one stays in view, marked, until it is mended.
function onBetChange(event) {
  const result = checkField(event.target, checkBetUnit);
  if (result.reason === undefined) showFieldValue(event.target, formatShortest(result.value));
}

export function attachBetInput() {
  const field = document.getElementById('betInput');
  field.addEventListener('input', onBetInput);
  field.addEventListener('change', onBetChange);
}
