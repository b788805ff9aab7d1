'use strict';
// The notice shown until the user has accepted it once, and the start screen
// on which every shoe is set up. "Start Game" is the only way from the start
// screen to the main view, and it always starts a fresh shoe.

// The start screen's and the settings panel's penetration field: not a number,
// or 0, is the default 50; anything else is held to 1..99.
function penetrationFromField(text) {
  const value = numberOrZero(text);
  if (value === 0) return 50;
  return Math.min(99, Math.max(1, value));
}

function checkDisclaimer() {
  if (readDisclaimerFlag()) {
    hideOverlay('disclaimerGate');
    showOverlay('startOverlay');
  } else {
    hideOverlay('startOverlay');
    showOverlay('disclaimerGate');
  }
}

function onDisclaimerCheckboxChange(event) {
  document.getElementById('disclaimerAgreeBtn').disabled = !event.target.checked;
}

function acknowledgeDisclaimer() {
  storeDisclaimerFlag();
  hideOverlay('disclaimerGate');
  showOverlay('startOverlay');
}

function showStartScreenFields() {
  document.getElementById('startNumDecks').value = String(state.numDecks);
  document.getElementById('startSystem').value = state.system;
  document.getElementById('startBaseUnit').value = formatShortest(state.baseUnit);
  document.getElementById('startPenetration').value = formatShortest(state.penetrationPct);
}

function openStartOverlay() {
  showStartScreenFields();
  showOverlay('startOverlay');
}

function startGame() {
  state.numDecks = parseInt(document.getElementById('startNumDecks').value, 10);
  state.system = document.getElementById('startSystem').value;
  state.baseUnit = numberOrZero(document.getElementById('startBaseUnit').value);
  state.penetrationPct = penetrationFromField(document.getElementById('startPenetration').value);
  saveGameSettings();
  resetShoe();
  document.getElementById('numDecks').value = String(state.numDecks);
  document.getElementById('countSystem').value = state.system;
  document.getElementById('penetrationInput').value = formatShortest(state.penetrationPct);
  document.getElementById('betInput').value = formatShortest(state.baseUnit);
  hideOverlay('startOverlay');
  buildCardGrids();
  render();
}

function attachStartScreenHandlers() {
  document.getElementById('disclaimerCheckbox').addEventListener('change', onDisclaimerCheckboxChange);
  document.getElementById('disclaimerAgreeBtn').addEventListener('click', () => acknowledgeDisclaimer());
  document.getElementById('resetBtn').addEventListener('click', () => openStartOverlay());
  document.getElementById('startGameBtn').addEventListener('click', () => startGame());
}
