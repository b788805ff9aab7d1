'use strict';
// Count guidance outside the play of a hand: the strategy status line, the
// one-line verdict on the count and the suggested bet. The verdict and the bet
// follow the Hi-Lo-equivalent true count, so their bands hold for every system.

// Units of the base bet: entry i from a Hi-Lo-equivalent true count of i up
// to i + 1; the first also below 1, the last from 4 on.
const spreadTable = Object.freeze([1, 2, 4, 6, 8]);

function betUnitsFor(tc) {
  const index = Math.min(Math.max(Math.floor(tc), 0), spreadTable.length - 1);
  return spreadTable[index];
}

function suggestionFor(tc) {
  if (tc >= 3) return { text: 'High count \u2014 bet up, favorable deck', color: '#22c55e' };
  if (tc >= 1) return { text: 'Slightly favorable', color: '#22c55e' };
  if (tc <= -2) return { text: 'Unfavorable \u2014 bet minimum', color: '#ef4444' };
  return { text: 'Neutral', color: '#e2e8f0' };
}

// Whole currency units, an exact half rounding upward; zero is never "-0".
function suggestedBetAmount(baseUnit, units) {
  const amount = Math.floor(baseUnit * units + 0.5);
  return amount === 0 ? 0 : amount;
}

function suggestedBetText(currency, baseUnit, units) {
  return currency + String(suggestedBetAmount(baseUnit, units)) + ' (' + units + 'x)';
}

// Stored settings may carry keys outside the known ones. Such a key is shown
// as it stands in place of the missing name, so the line still says what the
// session holds; an empty ruleset key is the default "s17", as everywhere.
function strategyStatusText(systemKey, ruleset, dasAllowed) {
  const systems = QuorvelCount.systems;
  const systemName = Object.prototype.hasOwnProperty.call(systems, systemKey)
    ? systems[systemKey].name
    : String(systemKey);
  const rulesetKey = ruleset || 's17';
  const rulesetName = Object.prototype.hasOwnProperty.call(rulesetNames, rulesetKey)
    ? rulesetNames[rulesetKey]
    : String(rulesetKey);
  let text = systemName + ' \u00b7 ' + rulesetName + ' \u00b7 ' + (dasAllowed === false ? 'No DAS' : 'DAS');
  const factor = QuorvelCount.systemScaleFactor(systemKey);
  if (Math.abs(factor - 1) > 0.01) text += ' \u00b7 Index \u00d7' + formatDecimal(factor, 2);
  return text;
}

function renderStrategyStatus() {
  document.getElementById('strategyStatus').textContent =
    strategyStatusText(state.system, state.ruleset, state.dasAllowed);
}

function renderBetGuidance() {
  const normTc = QuorvelCount.hiloEquivalentTC(trueCount(), state.system);
  const suggestion = suggestionFor(normTc);
  const line = document.getElementById('suggestion');
  line.textContent = suggestion.text;
  line.style.color = suggestion.color;
  document.getElementById('suggestedBet').textContent =
    suggestedBetText(state.currency, state.baseUnit, betUnitsFor(normTc));
}

// Every keystroke sets the base unit. The field's minimum only steers its
// stepper: a typed 0, fraction or negative number is taken as it stands.
function onBetInput(event) {
  state.baseUnit = numberOrZero(event.target.value);
  saveGameSettings();
  render();
}

function attachGuidanceHandlers() {
  document.getElementById('betInput').addEventListener('input', onBetInput);
}
