// The notice shown until the user has accepted it once, and the start screen
// on which every shoe is set up. "Start Game" is the only way from the start
// screen to the main view, and it always starts a fresh shoe.
import { formatShortest, numberOrZero, penetrationFromField } from './format.js';
import { hideOverlay, showOverlay } from './overlays.js';
import { startShoe, state } from './session.js';
import { storageKeys, writeStored } from './storage.js';

// The notice until it has been accepted, then the start screen.
export function showDisclaimerOrStartScreen(acknowledged) {
  if (acknowledged) {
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
  writeStored(storageKeys.disclaimer, 'true');
  hideOverlay('disclaimerGate');
  showOverlay('startOverlay');
}

// The start screen's fields show the session's shoe settings.
export function renderStartScreenFields(session) {
  document.getElementById('startNumDecks').value = String(session.numDecks);
  document.getElementById('startSystem').value = session.system;
  document.getElementById('startBaseUnit').value = formatShortest(session.baseUnit);
  document.getElementById('startPenetration').value = formatShortest(session.penetrationPct);
}

function openStartOverlay() {
  renderStartScreenFields(state);
  showOverlay('startOverlay');
}

function startGame() {
  startShoe({
    numDecks: parseInt(document.getElementById('startNumDecks').value, 10),
    system: document.getElementById('startSystem').value,
    baseUnit: numberOrZero(document.getElementById('startBaseUnit').value),
    penetrationPct: penetrationFromField(document.getElementById('startPenetration').value),
  });
  hideOverlay('startOverlay');
}

export function attachStartScreenHandlers() {
  document.getElementById('disclaimerCheckbox').addEventListener('change', onDisclaimerCheckboxChange);
  document.getElementById('disclaimerAgreeBtn').addEventListener('click', () => acknowledgeDisclaimer());
  document.getElementById('resetBtn').addEventListener('click', () => openStartOverlay());
  document.getElementById('startGameBtn').addEventListener('click', () => startGame());
}
