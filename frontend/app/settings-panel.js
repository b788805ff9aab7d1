'use strict';
// The settings panel: six controls that change the live session at any time.
// Each change is written into the session, stored and shown by a full render;
// only a new counting system starts a fresh shoe.

function showSettingsInControls() {
  document.getElementById('numDecks').value = String(state.numDecks);
  document.getElementById('countSystem').value = state.system;
  document.getElementById('rulesetInput').value = state.ruleset;
  document.getElementById('dasInput').value = state.dasAllowed ? 'yes' : 'no';
  document.getElementById('penetrationInput').value = formatShortest(state.penetrationPct);
  document.getElementById('betInput').value = formatShortest(state.baseUnit);
}

function openSettings() {
  showOverlay('settingsOverlay');
  document.querySelector('#settingsOverlay .settings').scrollTop = 0;
}

function closeSettings() {
  hideOverlay('settingsOverlay');
}

function onDeckCountChange(event) {
  state.numDecks = parseInt(event.target.value, 10);
  saveGameSettings();
  render();
}

// The cards already seen were tagged in the old system; they are discarded,
// not re-tagged.
function onCountSystemChange(event) {
  const key = event.target.value;
  if (key === state.system) return;
  state.system = key;
  resetShoe();
  buildCardGrids();
  saveGameSettings();
  render();
}

function onRulesetChange(event) {
  state.ruleset = QuorvelRules.getRuleset(event.target.value).key;
  refreshDeviationThresholdInputs();
  saveGameSettings();
  render();
}

function onDasChange(event) {
  state.dasAllowed = event.target.value === 'yes';
  saveGameSettings();
  render();
}

// Read on every edit; the field keeps what was typed even where the session
// holds the corrected value.
function onPenetrationInput(event) {
  state.penetrationPct = penetrationFromField(event.target.value);
  saveGameSettings();
  render();
}

function attachSettingsHandlers() {
  const on = (id, type, handler) => document.getElementById(id).addEventListener(type, handler);
  on('settingsToggle', 'click', () => openSettings());
  on('closeSettingsBtn', 'click', () => closeSettings());
  on('currencyInput', 'change', (event) => saveCurrency(event.target.value));
  on('numDecks', 'change', onDeckCountChange);
  on('countSystem', 'change', onCountSystemChange);
  on('rulesetInput', 'change', onRulesetChange);
  on('dasInput', 'change', onDasChange);
  on('penetrationInput', 'input', onPenetrationInput);
}
