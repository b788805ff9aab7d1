// The choice lists of the start screen and the settings panel, filled at
// start-up from the catalog, so that each list is written once.
import {
  cardsPerFlashChoices, countingSystemChoices, currencyChoices, deckCountChoices, drillKindChoices, rulesetChoices,
  runLengthChoices, secondsPerCardChoices,
} from './catalog.js';

function fillChoiceList(id, choices) {
  const select = document.getElementById(id);
  select.replaceChildren(...choices.map(({ value, text }) => new Option(text, value)));
}

export function buildChoiceLists() {
  fillChoiceList('startNumDecks', deckCountChoices);
  fillChoiceList('startSystem', countingSystemChoices);
  fillChoiceList('currencyInput', currencyChoices);
  fillChoiceList('numDecks', deckCountChoices);
  fillChoiceList('countSystem', countingSystemChoices);
  fillChoiceList('rulesetInput', rulesetChoices);
  fillChoiceList('drillKind', drillKindChoices);
  fillChoiceList('rcCardsPerFlash', cardsPerFlashChoices);
  fillChoiceList('rcSecondsPerCard', secondsPerCardChoices);
  fillChoiceList('rcLength', runLengthChoices);
}
