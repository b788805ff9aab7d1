'use strict';
// The EV row under the Suggested Play box: the exact expected value of each
// option open to the active hand, from the cards left in the shoe. It is
// switched on in the settings panel (stored apart from the game settings) and
// never changes the Suggested Play. The values come from a worker; a render
// only asks for them and shows what is known, so no tap waits for them.

const evOptions = Object.freeze([
  Object.freeze({ key: 'stand', label: 'Stand', id: 'evStand' }),
  Object.freeze({ key: 'hit', label: 'Hit', id: 'evHit' }),
  Object.freeze({ key: 'double', label: 'Double', id: 'evDouble' }),
  Object.freeze({ key: 'split', label: 'Split', id: 'evSplit' }),
]);

const SHOW_EV_KEY = 'quorvel_show_ev';
const EV_NOT_OPEN = '\u2014';
const EV_PENDING = '\u2026';

// ---- decisions ----------------------------------------------------------------

// Which options the active hand has, or null while there is nothing to value
// (fewer than two cards, no up-card yet, or a busted hand). They are the
// options the Suggested Play and the split button go by.
function evOpenOptions(session) {
  const hand = session.myHands[session.activeHandIndex] || [];
  if (hand.length < 2 || session.dealerHand.length === 0) return null;
  const open = activeHandOptions(session);
  return open.stand ? open : null;
}

// What the worker is asked to value for a session, without an id; null when
// there is nothing to value. Copies, so later taps cannot change it.
function evRequestFor(session) {
  const open = evOpenOptions(session);
  if (open === null) return null;
  const rankCounts = {};
  for (const card of cardOrder) rankCounts[card] = session.rankCounts[card] || 0;
  return {
    hand: session.myHands[session.activeHandIndex].slice(),
    upcard: session.dealerHand[0],
    numDecks: session.numDecks,
    rankCounts,
    ruleset: session.ruleset,
    dasAllowed: session.dasAllowed !== false,
    open,
  };
}

// Two requests with the same key have the same answer. Built on every render
// that has a position, so it is a plain join rather than JSON.
function evRequestKey(request) {
  let key = request.hand.join(',') + '|' + request.upcard + '|' + request.numDecks + '|' + request.ruleset + '|' +
    request.dasAllowed + '|' + request.open.double + request.open.split + '|';
  for (const card of cardOrder) key += request.rankCounts[card] + ',';
  return key;
}

// A value in percent of the bet with its sign and one decimal: "−54.0 %",
// "+12.3 %"; an exact half rounds away from zero, and a value that rounds to
// zero has no sign. The minus is U+2212.
function formatEvPercent(ev) {
  const tenths = evTenths(ev);
  if (tenths === 0) return '0.0 %';
  return (tenths < 0 ? '\u2212' : '+') + (Math.abs(tenths) / 10).toFixed(1) + ' %';
}

// The key of the option worth most, or null when nothing was valued. On a tie
// the Suggested Play's option wins, then the first in the row's order.
function bestEvOption(values, suggestionLabel) {
  let best = null;
  for (const option of evOptions) {
    const value = values[option.key];
    if (value === null || value === undefined) continue;
    if (best === null || value > values[best]) best = option.key;
  }
  const suggested = evOptions.find((option) => option.label === suggestionLabel);
  if (best !== null && suggested && values[suggested.key] === values[best]) return suggested.key;
  return best;
}

// A value in tenths of a percent, as the row shows it.
function evTenths(ev) {
  const tenths = Math.round(Math.abs(ev) * 1000);
  return ev < 0 ? -tenths : tenths;
}

// The line shown when the best option is not the Suggested Play's, by how
// much it is better; '' when they agree. The margin is the difference of the
// two figures as the row shows them, so the line never disagrees with them.
// When the suggested option has no value of its own (not open here), there is
// no margin to give.
function evDisagreementText(values, best, suggestionLabel) {
  if (best === null) return '';
  const option = evOptions.find((entry) => entry.key === best);
  if (option.label === suggestionLabel) return '';
  const suggested = evOptions.find((entry) => entry.label === suggestionLabel);
  const other = suggested ? values[suggested.key] : null;
  if (other === null || other === undefined) return 'Exact EV favours ' + option.label;
  const tenths = evTenths(values[best]) - evTenths(other);
  const margin = tenths === 0 ? 'less than 0.1' : (tenths / 10).toFixed(1);
  return 'Exact EV favours ' + option.label + ' by ' + margin + ' %';
}

// Everything the row shows, as { entries: [{ id, name, value, best }],
// verdict, pending }.
//   open: the options open now (null: nothing to value, every entry "—");
//   values: the answer for this position, or null while it is pending;
//   previous: the values shown last (any position), kept dimmed meanwhile.
function evRowView(open, values, previous, suggestionLabel) {
  const pending = open !== null && values === null;
  const best = open !== null && values !== null ? bestEvOption(values, suggestionLabel) : null;
  const entries = evOptions.map((option) => {
    let value = EV_NOT_OPEN;
    if (open !== null && open[option.key]) {
      if (!pending) {
        const ev = values[option.key];
        value = ev === null || ev === undefined ? EV_NOT_OPEN : formatEvPercent(ev);
      } else {
        const before = previous ? previous[option.key] : null;
        value = before === null || before === undefined ? EV_PENDING : formatEvPercent(before);
      }
    }
    return { id: option.id, name: option.label, value, best: option.key === best };
  });
  return {
    entries,
    verdict: pending || values === null ? '' : evDisagreementText(values, best, suggestionLabel),
    pending,
  };
}

function isShowEvStored(text) {
  return text === 'true';
}

// ---- the row in the page --------------------------------------------------------

let evRowShown = false;
let evChannel = null;
let evNextRequestId = 1;
// The position on the table now: its request key, the options it has and the
// Suggested Play's label, and its values once they are known.
let evCurrent = null;
// The values last shown, whatever position they were for.
let evLastValues = null;
let evWorkerBroken = false;

function evChannelNow() {
  if (evChannel === null) {
    evChannel = createEvChannel(startEvWorker, onEvAnswer, () => {
      evWorkerBroken = true;
      paintEvRow();
    });
  }
  return evChannel;
}

function onEvAnswer(values, id) {
  if (evCurrent === null || evCurrent.id !== id) return;
  evCurrent.values = values;
  evLastValues = values;
  paintEvRow();
}

// The row's elements, looked up once on first use, and what was last written
// into them: a render that leaves the row as it was writes nothing and reads
// nothing back from the page.
let evRowElements = null;

function evRowDom() {
  if (evRowElements === null) {
    evRowElements = {
      row: document.getElementById('evRow'),
      entries: evOptions.map((option) => document.getElementById(option.id)),
      values: evOptions.map((option) => document.getElementById(option.id).querySelector('.ev-value')),
      verdict: document.getElementById('evVerdict'),
      written: {
        values: evOptions.map(() => EV_NOT_OPEN),
        best: evOptions.map(() => false),
        verdict: '',
        pending: false,
      },
    };
  }
  return evRowElements;
}

function paintEvRow() {
  const elements = evRowDom();
  const written = elements.written;
  let view;
  if (evCurrent === null) {
    view = evRowView(null, null, null, '');
  } else if (evWorkerBroken && evCurrent.values === null) {
    // No worker to ask: nothing can be valued, and nothing is waited for.
    view = evRowView(evCurrent.open, { stand: null, hit: null, double: null, split: null }, null, evCurrent.label);
  } else {
    view = evRowView(evCurrent.open, evCurrent.values, evLastValues, evCurrent.label);
  }
  for (let index = 0; index < view.entries.length; index += 1) {
    const entry = view.entries[index];
    if (written.values[index] !== entry.value) {
      elements.values[index].textContent = entry.value;
      written.values[index] = entry.value;
    }
    if (written.best[index] !== entry.best) {
      elements.entries[index].classList.toggle('ev-best', entry.best);
      written.best[index] = entry.best;
    }
  }
  if (written.verdict !== view.verdict) {
    elements.verdict.textContent = view.verdict;
    elements.verdict.hidden = view.verdict === '';
    written.verdict = view.verdict;
  }
  if (written.pending !== view.pending) {
    elements.row.classList.toggle('ev-pending', view.pending);
    elements.row.setAttribute('aria-busy', view.pending ? 'true' : 'false');
    written.pending = view.pending;
  }
}

// Part of the render cycle, after the Suggested Play box, with the play that
// box shows. Asks the worker only when the position has changed; the same
// position keeps its values.
function renderEvRow(label) {
  const row = evRowDom().row;
  if (row.hidden !== !evRowShown) row.hidden = !evRowShown;
  if (!evRowShown) {
    if (evChannel !== null) evChannel.cancel();
    evCurrent = null;
    return;
  }
  const request = evRequestFor(state);
  if (request === null) {
    if (evChannel !== null) evChannel.cancel();
    evCurrent = null;
    paintEvRow();
    return;
  }
  const key = evRequestKey(request);
  if (evCurrent !== null && evCurrent.key === key) {
    evCurrent.label = label;
    paintEvRow();
    return;
  }
  const id = evNextRequestId;
  evNextRequestId += 1;
  request.id = id;
  evCurrent = { id, key, open: request.open, label, values: null };
  if (!evWorkerBroken) evChannelNow().request(request);
  paintEvRow();
}

function setEvRowShown(shown) {
  evRowShown = shown;
  document.getElementById('evToggle').checked = shown;
  render();
}

// Read once at start-up, before the first render.
function loadEvRowSetting() {
  evRowShown = isShowEvStored(readStored(SHOW_EV_KEY));
  document.getElementById('evToggle').checked = evRowShown;
}

function onEvToggleChange(event) {
  writeStored(SHOW_EV_KEY, event.target.checked ? 'true' : 'false');
  setEvRowShown(event.target.checked);
}

function attachEvRowHandlers() {
  document.getElementById('evToggle').addEventListener('change', onEvToggleChange);
}
