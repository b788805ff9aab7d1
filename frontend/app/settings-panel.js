// The settings panel: the controls that change the live session at any time.
// Each change goes to the session (or, for the EV row, to the row), which
// reports it; only a new counting system starts a fresh shoe.
import { QuorvelRules } from './engines.js';
import { setEvRowShown } from './ev-row.js';
import { formatShortest, penetrationFromField } from './format.js';
import { hideOverlay, showOverlay } from './overlays.js';
import { changeCountingSystem, changeCurrency, changeSetting } from './session.js';

// The controls that show the session's settings (the bet field of the main
// view among them) and the EV row's switch. Drawn at start-up and for a fresh
// shoe, never while the user types into one of them.
export function renderSettingsControls(session, evRowShown) {
  document.getElementById('currencyInput').value = session.currency;
  document.getElementById('numDecks').value = String(session.numDecks);
  document.getElementById('countSystem').value = session.system;
  document.getElementById('rulesetInput').value = session.ruleset;
  document.getElementById('dasInput').value = session.dasAllowed ? 'yes' : 'no';
  document.getElementById('penetrationInput').value = formatShortest(session.penetrationPct);
  document.getElementById('betInput').value = formatShortest(session.baseUnit);
  document.getElementById('evToggle').checked = evRowShown;
}

function openSettings() {
  showOverlay('settingsOverlay');
  document.querySelector('#settingsOverlay .settings').scrollTop = 0;
}

export function attachSettingsHandlers() {
  const on = (id, type, handler) => document.getElementById(id).addEventListener(type, handler);
  on('settingsToggle', 'click', () => openSettings());
  on('closeSettingsBtn', 'click', () => hideOverlay('settingsOverlay'));
  on('currencyInput', 'change', (event) => changeCurrency(event.target.value));
  on('numDecks', 'change', (event) => changeSetting('numDecks', parseInt(event.target.value, 10)));
  on('countSystem', 'change', (event) => changeCountingSystem(event.target.value));
  on('rulesetInput', 'change', (event) => changeSetting('ruleset', QuorvelRules.getRuleset(event.target.value).key));
  on('dasInput', 'change', (event) => changeSetting('dasAllowed', event.target.value === 'yes'));
  // Read on every edit; the field keeps what was typed even where the session
  // holds the corrected value.
  on('penetrationInput', 'input', (event) => changeSetting('penetrationPct', penetrationFromField(event.target.value)));
  on('evToggle', 'change', (event) => setEvRowShown(event.target.checked));
}
