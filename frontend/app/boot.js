// The page's entry and its one wiring: it starts the page and connects the
// pieces. State modules report each change (changes.js); this module stores
// what must outlive the window, does what the kind of change needs besides,
// and runs the render cycle of the main view, whose views read state and
// write elements. (The drill, the overlays and the EV row's late answers
// redraw only their own elements, on their own events.)
import { onChange } from './changes.js';
import { buildChoiceLists } from './choice-lists.js';
import { attachDrillControls } from './drill-chooser.js';
import { loadDrillRuns } from './drill-view.js';
import { attachRestoreDefaults, buildDeviationRows, renderThresholdInputs } from './deviation-panel.js';
import { buildEvRowEntries, isEvRowShown, loadEvRowShown } from './ev-row.js';
import { attachBetInput, renderCurrency } from './guidance-view.js';
import { attachHelpHandlers } from './help-panel.js';
import { attachKeyboardEntry, startKeyEntryOnMyCards } from './keyboard.js';
import { attachOverlayFocusHandling } from './overlays.js';
import { render } from './render.js';
import { loadStoredValues, state } from './session.js';
import { attachSettingsHandlers, renderSettingsControls } from './settings-panel.js';
import { attachStartScreenHandlers, renderStartScreenFields, showDisclaimerOrStartScreen } from './start-screen.js';
import { gameSettingsText, isStoredTrue, parseCurrency, parseGameSettings, readStored, storageKeys, writeStored }
  from './storage.js';
import { getBasicAction } from './strategy.js';
import { attachTableControls, buildCardGrids } from './table-view.js';
import { attachTrainingControls } from './training-panel.js';

function storeGameSettings() {
  writeStored(storageKeys.gameSettings, gameSettingsText(state));
}

function onStateChange(change) {
  switch (change.kind) {
    case 'new-game':
      storeGameSettings();
      buildCardGrids(state.system);
      renderSettingsControls(state, isEvRowShown());
      startKeyEntryOnMyCards();
      break;
    case 'system':
      storeGameSettings();
      buildCardGrids(state.system);
      break;
    case 'setting':
      storeGameSettings();
      if (change.name === 'ruleset') renderThresholdInputs(state.ruleset);
      break;
    case 'currency':
      writeStored(storageKeys.currency, state.currency);
      renderCurrency(state.currency);
      break;
    case 'round':
      startKeyEntryOnMyCards();
      break;
    case 'thresholds-restored':
      renderThresholdInputs(state.ruleset);
      break;
    case 'ev-row':
      writeStored(storageKeys.showEv, isEvRowShown() ? 'true' : 'false');
      break;
    default:
      break;
  }
  render();
}

function attachControls() {
  attachTableControls();
  attachBetInput();
  attachStartScreenHandlers();
  attachSettingsHandlers();
  attachHelpHandlers();
  attachTrainingControls();
  attachDrillControls();
  attachOverlayFocusHandling();
  attachKeyboardEntry();
}

// The stored values are read in a fixed order: currency, notice, settings.
// The grids are built for the default system first; Start Game rebuilds them
// for the chosen one before the view can be used.
function startPage() {
  // The training engine reaches basic strategy through this global name.
  globalThis.QuorvelGetBasicAction = getBasicAction;
  buildChoiceLists();
  buildEvRowEntries();
  attachControls();
  onChange(onStateChange);

  loadStoredValues({ currency: parseCurrency(readStored(storageKeys.currency)) });
  renderCurrency(state.currency);
  showDisclaimerOrStartScreen(isStoredTrue(readStored(storageKeys.disclaimer)));
  buildDeviationRows(state);
  attachRestoreDefaults();
  buildCardGrids(state.system);
  loadStoredValues(parseGameSettings(readStored(storageKeys.gameSettings)));
  loadEvRowShown(isStoredTrue(readStored(storageKeys.showEv)));
  loadDrillRuns(readStored(storageKeys.drillHistory), (text) => writeStored(storageKeys.drillHistory, text));
  renderSettingsControls(state, isEvRowShown());
  renderThresholdInputs(state.ruleset);
  render();
  renderStartScreenFields(state);
  // Last step of start-up: tests and the host wait on it.
  document.documentElement.dataset.ready = 'true';
}

startPage();
