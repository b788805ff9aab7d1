// The Suggested Play box, drawn from the advice a render worked out
// (advisor.js suggestedPlayView).

export function renderSuggestedPlay(view) {
  document.getElementById('advisorRulesetLabel').textContent = view.rulesetLabel;
  document.getElementById('handIndicator').textContent = view.handIndicator;
  const action = document.getElementById('advisorAction');
  action.textContent = view.action;
  action.className = view.actionClass ? 'advisor-result-action ' + view.actionClass : 'advisor-result-action';
  document.getElementById('advisorNote').textContent = view.note;
}
