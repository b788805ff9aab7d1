'use strict';
// Start-up of the main controller: runs once, after every engine document has
// loaded and every element of the markup exists. Skipped where there is no
// document (the controller's pure functions are also evaluated by node tests).

function attachFixedControls() {
  document.getElementById('splitBtn').addEventListener('click', () => splitCurrentHand());
  document.getElementById('newRoundBtn').addEventListener('click', () => newRound());
  document.getElementById('undoBtn').addEventListener('click', () => undo());
  attachGuidanceHandlers();
  attachStartScreenHandlers();
  attachSettingsHandlers();
  attachHelpHandlers();
  attachOverlayFocusHandling();
  attachKeyboardEntry();
}

function attachTrainingControls() {
  const onClick = (id, handler) => document.getElementById(id).addEventListener('click', handler);
  onClick('trainingBtn', () => openTraining());
  onClick('trainingHitBtn', () => answerTrainingQuestion('H'));
  onClick('trainingStandBtn', () => answerTrainingQuestion('S'));
  onClick('trainingDoubleBtn', () => answerTrainingQuestion('D'));
  onClick('trainingSplitBtn', () => answerTrainingQuestion('P'));
  onClick('trainingNextBtn', () => nextTrainingQuestion());
  onClick('trainingReviewBtn', () => openMistakeReview());
  onClick('mistakeRetryBtn', () => startMistakeRetry());
  onClick('mistakeReviewBackBtn', () => backToTraining());
  onClick('trainingExitBtn', () => closeTraining());
}

// The stored values are read in a fixed order: currency, notice, settings.
// The grids are built for the default system here; Start Game rebuilds them
// for the chosen one before the view can be used.
function startMainController() {
  attachFixedControls();
  attachTrainingControls();
  loadCurrency();
  checkDisclaimer();
  buildDeviationRows();
  document.getElementById('restoreDeviationDefaultsBtn')
    .addEventListener('click', () => restoreDeviationDefaults());
  buildCardGrids();
  loadGameSettings();
  refreshDeviationThresholdInputs();
  render();
  showStartScreenFields();
}

if (typeof document !== 'undefined') {
  startMainController();
  // Last step of start-up: tests and the host wait on it.
  document.documentElement.dataset.ready = 'true';
}
