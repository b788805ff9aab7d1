// The shoe's lines in the stats panel: the last cards, the penetration line,
// the advantage meter and the composition warning, drawn from the session.
import { advantageMeter, compositionEntries, compositionWarningText, lastCardChips, penetrationInfo }
  from './shoe-status.js';

export function renderLastCards(session) {
  const chips = lastCardChips(session.history).map((chip) => {
    const element = document.createElement('span');
    element.className = 'chip ' + chip.group;
    element.textContent = chip.label;
    return element;
  });
  if (chips.length === 0) {
    const empty = document.createElement('span');
    empty.className = 'chip-empty';
    empty.textContent = 'No cards dealt yet';
    chips.push(empty);
  }
  document.getElementById('lastCards').replaceChildren(...chips);
}

export function renderPenetration(session) {
  const info = penetrationInfo(session.numDecks, session.cardsSeen, session.penetrationPct);
  const line = document.getElementById('penetrationRow');
  line.textContent = info.text;
  line.className = info.stateClass ? 'penetration-row ' + info.stateClass : 'penetration-row';

  const meter = advantageMeter(session.numDecks, session.cardsSeen, session.runningCount, session.ruleset, session.system);
  document.getElementById('shoeQualityPointer').style.left = meter.pointer + '%';
  const value = document.getElementById('shoeAdvantageValue');
  value.textContent = meter.text;
  value.className = 'shoe-meter-value tone-' + meter.tone;
}

export function renderCompositionWarning(session) {
  const box = document.getElementById('compositionWarning');
  const entries = compositionEntries(session.rankCounts, session.numDecks);
  if (entries.length > 0) box.textContent = compositionWarningText(entries);
  box.hidden = entries.length === 0;
}
