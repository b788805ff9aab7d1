// The Suggested Play box, drawn from the advice a render worked out
// (advisor.js suggestedPlayView).
import { writeClass, writeText } from './view-writes.js';

let advisorViewElements = null;

function advisorElements() {
  if (advisorViewElements === null) {
    const byId = (id) => document.getElementById(id);
    advisorViewElements = {
      rulesetLabel: byId('advisorRulesetLabel'),
      handIndicator: byId('handIndicator'),
      action: byId('advisorAction'),
      note: byId('advisorNote'),
    };
  }
  return advisorViewElements;
}

export function renderSuggestedPlay(view) {
  const box = advisorElements();
  writeText(box.rulesetLabel, view.rulesetLabel);
  writeText(box.handIndicator, view.handIndicator);
  writeText(box.action, view.action);
  writeClass(box.action, view.actionClass ? 'advisor-result-action ' + view.actionClass : 'advisor-result-action');
  writeText(box.note, view.note);
}
