'use strict';
// The count-based plays panel: one row per index play with its threshold for
// the current ruleset (editable in place) and the call the count makes now.
// Thresholds live only in memory; every start-up begins with the defaults.

const deviationCallClasses = Object.freeze({
  Stand: 'action-stand',
  Hit: 'action-hit',
  Double: 'action-double',
  Split: 'action-split',
  'Take Insurance': 'action-insure',
});

function actionClass(actionText) {
  return Object.prototype.hasOwnProperty.call(deviationCallClasses, actionText)
    ? deviationCallClasses[actionText]
    : 'action-noinsure';
}

// A row's call depends on the count, the ruleset and the system only, never
// on the hand in play: the flash is what marks the row that applies.
function deviationCallWord(dev, normTc, ruleset) {
  return normTc >= thresholdFor(dev, ruleset) ? dev.action : dev.fallback;
}

// The insurance row flashes while the dealer's ace up-card is the last card
// entered, whichever way its call reads.
function insuranceAlertOn(session, marker) {
  return session.dealerHand[0] === 'A' && marker !== null && session.history.length === marker;
}

function buildDeviationRows() {
  const list = document.getElementById('deviationList');
  const rows = deviations.map((dev) => {
    const row = document.createElement('div');
    row.className = 'dev-row';
    row.id = 'devrow-' + dev.id;

    const hand = document.createElement('span');
    hand.className = 'dev-hand';
    hand.textContent = dev.hand;
    hand.title = dev.hand;

    const field = document.createElement('input');
    field.type = 'number';
    field.step = '0.5';
    field.className = 'dev-threshold';
    field.dataset.id = dev.id;
    field.setAttribute('aria-label', dev.hand + ' threshold');
    field.value = formatShortest(thresholdFor(dev, state.ruleset));
    field.addEventListener('input', onDeviationThresholdInput);

    const call = document.createElement('span');
    call.className = 'dev-call ' + actionClass(dev.fallback);
    call.id = 'devcall-' + dev.id;
    call.textContent = dev.fallback;

    row.append(hand, field, call);
    return row;
  });
  list.replaceChildren(...rows);
}

// Runs on every keystroke. The whole view is redrawn, so the Suggested Play
// box, the flashing row and the EV row's verdict follow the new threshold at
// once; the fields themselves are not rewritten, so typing goes on undisturbed.
function onDeviationThresholdInput(event) {
  const field = event.target;
  const dev = findDeviation(field.dataset.id);
  if (!dev) return;
  dev.threshold[thresholdKey(dev, state.ruleset)] = numberOrZero(field.value);
  render();
}

function refreshDeviationThresholdInputs() {
  for (const field of document.querySelectorAll('#deviationList .dev-threshold')) {
    const dev = findDeviation(field.dataset.id);
    if (dev) field.value = formatShortest(thresholdFor(dev, state.ruleset));
  }
}

function restoreDeviationDefaults() {
  for (const dev of deviations) {
    if (Object.prototype.hasOwnProperty.call(defaultDeviationThresholds, dev.id)) {
      dev.threshold = Object.assign({}, defaultDeviationThresholds[dev.id]);
    }
  }
  refreshDeviationThresholdInputs();
  render();
}

// tc is the session's own true count. Runs twice per render (before and
// after the advisor picks the flashing row); elements are written only when
// their text or classes change, so an unchanged panel costs no style work.
function updateDeviationCalls(tc) {
  const normTc = QuorvelCount.hiloEquivalentTC(tc, state.system);
  const insuranceAlert = insuranceAlertOn(state, getInsuranceMarker());
  for (const dev of deviations) {
    const call = document.getElementById('devcall-' + dev.id);
    if (!call) continue;
    const word = deviationCallWord(dev, normTc, state.ruleset);
    const flash = (dev.id === 'insurance' && insuranceAlert) || flashingDeviationIds.has(dev.id);
    const classes = 'dev-call ' + actionClass(word) + (flash ? ' ss-flash' : '');
    if (call.textContent !== word) call.textContent = word;
    if (call.className !== classes) call.className = classes;
  }
}
