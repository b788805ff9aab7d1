// The choice lists of the start screen and the settings panel, filled from the
// catalog, so that each list is written once. The start screen's are part of
// the first screen; the settings panel's are filled once that screen is up,
// or when something needs them first.
import { countingSystemChoices, currencyChoices, deckCountChoices, rulesetChoices } from './catalog.js';

function fillChoiceList(id, choices) {
  const select = document.getElementById(id);
  select.replaceChildren(...choices.map(({ value, text }) => new Option(text, value)));
}

export function buildStartScreenChoiceLists() {
  fillChoiceList('startNumDecks', deckCountChoices);
  fillChoiceList('startSystem', countingSystemChoices);
}

let settingsListsBuilt = false;

export function buildSettingsChoiceLists() {
  if (settingsListsBuilt) return;
  settingsListsBuilt = true;
  fillChoiceList('currencyInput', currencyChoices);
  fillChoiceList('numDecks', deckCountChoices);
  fillChoiceList('countSystem', countingSystemChoices);
  fillChoiceList('rulesetInput', rulesetChoices);
}
