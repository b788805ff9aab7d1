'use strict';
// Start-up of the main controller: runs once, after every engine document has
// loaded and every element of the markup exists. Skipped where there is no
// document (the controller's pure functions are also evaluated by node tests).

function attachTableControls() {
  document.getElementById('splitBtn').addEventListener('click', () => splitCurrentHand());
  document.getElementById('newRoundBtn').addEventListener('click', () => newRound());
  document.getElementById('undoBtn').addEventListener('click', () => undo());
  attachGuidanceHandlers();
}

function startMainController() {
  attachTableControls();
  buildDeviationRows();
  document.getElementById('restoreDeviationDefaultsBtn')
    .addEventListener('click', () => restoreDeviationDefaults());
  buildCardGrids();
  refreshDeviationThresholdInputs();
  render();
}

if (typeof document !== 'undefined') {
  startMainController();
  // Last step of start-up: tests and the host wait on it.
  document.documentElement.dataset.ready = 'true';
}
