'use strict';
// Helpers for browser tests of the main view: real clicks on the card grids
// and reads of what the page shows.

// Card-entry section to the grid that records into it.
const GRIDS = { other: 'otherCardButtons', mine: 'myCardButtons', dealer: 'dealerCardButtons' };

// Clicks the card buttons of a section, one after the other.
async function tap(page, section, ...cards) {
  for (const card of cards) await page.click(`#${GRIDS[section]} .card-btn[data-card="${card}"]`);
}

function colorOf(page, selector) {
  return page.evaluate((s) => getComputedStyle(document.querySelector(s)).color, selector);
}

// Settings as the settings panel changes them: the shoe goes on, the plays
// panel shows the current ruleset's thresholds and the view is redrawn.
function setSettings(page, fields) {
  return page.evaluate((f) => {
    Object.assign(state, f);
    refreshDeviationThresholdInputs();
    render();
  }, fields);
}

module.exports = { GRIDS, tap, colorOf, setSettings };
