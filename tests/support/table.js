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

// Makes the engine draw exactly these questions next, given as
// [hand "10-6", up-card]: three draws each (category, hand, up-card), placed
// in the middle of the wanted entry. Later draws fall back to the real source.
function pinQuestions(page, questions) {
  return page.evaluate((list) => {
    const categories = [QuorvelTraining.hardHands, QuorvelTraining.softHands, QuorvelTraining.pairs];
    const dealers = ['2', '3', '4', '5', '6', '7', '8', '9', '10', 'A'];
    if (!window.pinnedDraws) {
      const real = Math.random.bind(Math);
      window.pinnedDraws = [];
      Math.random = () => (window.pinnedDraws.length > 0 ? window.pinnedDraws.shift() : real());
    }
    for (const [hand, dealer] of list) {
      const cards = hand.split('-');
      const category = categories.findIndex((c) => c.some((entry) => entry.join() === cards.join()));
      if (category < 0 || !dealers.includes(dealer)) throw new Error(`no such question: ${hand} against ${dealer}`);
      const index = categories[category].findIndex((entry) => entry.join() === cards.join());
      window.pinnedDraws.push((category + 0.5) / 3, (index + 0.5) / categories[category].length, (dealers.indexOf(dealer) + 0.5) / 10);
    }
  }, questions);
}

module.exports = { GRIDS, tap, colorOf, setSettings, pinQuestions };
