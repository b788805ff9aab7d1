// The index-play drill: flash cards of the index plays of the session's
// ruleset at the thresholds the plays panel holds, answered with the action
// keys; a wrong answer shows the right play, its threshold and what the
// mistake costs, worked out exactly by a worker of its own, off the page's
// thread, for a shoe at the item's count.
import { QuorvelCount } from '../../shared/engines.js';
import { deviations, thresholdFor } from '../../advice/deviations.js';
import { createEvChannel } from '../../exact-values/ev-channel.js';
import { startEvWorker } from '../../exact-values/view/ev-worker-start.js';
import { afterNextFrame } from '../../shared/view/frames.js';
import { newDrillSeed, seededRandom } from '../drill-random.js';
import { drillGame, drillTableRules, focusTrainingBox, recordDrillRun } from './drill-view.js';
import { formatDecimal, formatOneDecimal } from '../../shared/format.js';
import {
  answersFor, costText, createIndexQueue, currentEntry, dealFrom, drillableRows, indexSetItems, indexVerdictText,
  itemCountText, itemHandText, recordIndexAnswer, shoeAtCount,
} from '../index-drill.js';

const TEXTS = Object.freeze({
  idle: 'Space starts a set of 20.',
  judged: 'Space goes on.',
  none: 'No index play of this ruleset has a threshold between -3 and +8.',
});

// A set's first item is drawn before the cost's worker is made (or after
// this long where no frame is drawn), so that a wrong answer does not wait
// for it.
const PREPARE_FALLBACK_MS = 100;

let set = null;
let elements = null;
let channel = null;
let requestNumber = 0;

function view() {
  if (elements === null) {
    const byId = (id) => document.getElementById(id);
    elements = {
      count: byId('ixCount'),
      hand: byId('ixHand'),
      dealer: byId('ixDealer'),
      handAnswers: byId('ixHandAnswers'),
      insuranceAnswers: byId('ixInsuranceAnswers'),
      split: byId('ixSplitBtn'),
      surrender: byId('ixSurrenderBtn'),
      status: byId('ixStatus'),
      feedback: byId('ixFeedback'),
      cost: byId('ixCost'),
      summary: byId('ixSummary'),
      start: byId('ixStartBtn'),
    };
  }
  return elements;
}

function costChannel() {
  if (channel === null) {
    channel = createEvChannel(startEvWorker, (value, id) => {
      if (set !== null && set.costId === id) view().cost.textContent = costText(value === null ? null : value * 100);
    }, () => {
      if (set !== null && set.costId !== null) view().cost.textContent = costText(null);
    });
  }
  return channel;
}

function askCost(item, chosen) {
  const game = set.game;
  const dealt = item.cards.concat([item.upcard]);
  const systemTc = item.tc * QuorvelCount.systemScaleFactor(game.system);
  const { shoe } = shoeAtCount(game.numDecks, QuorvelCount.systems[game.system].tags, systemTc, dealt);
  requestNumber += 1;
  set.costId = `index-cost-${requestNumber}`;
  view().cost.textContent = costText(undefined);
  const asked = costChannel().request({
    id: set.costId,
    kind: 'index-cost',
    shoe: dealFrom(shoe, dealt),
    hand: item.cards,
    upcard: item.upcard,
    ...set.rules,
    right: item.correct,
    chosen,
  });
  if (!asked) view().cost.textContent = costText(null);
}

function clearVerdict() {
  const v = view();
  v.feedback.textContent = '';
  v.feedback.classList.remove('verdict-correct', 'verdict-incorrect');
  v.cost.textContent = '';
}

function showItem() {
  const v = view();
  const entry = currentEntry(set.queue);
  const item = entry.item;
  v.count.textContent = itemCountText(item, QuorvelCount.systemScaleFactor(set.game.system));
  v.hand.textContent = item.cards.join(', ');
  v.dealer.textContent = item.upcard;
  v.handAnswers.hidden = item.kind === 'insurance';
  v.insuranceAnswers.hidden = item.kind !== 'insurance';
  const answers = answersFor(item, set.rules.surrender);
  v.split.hidden = !answers.includes('P');
  v.surrender.hidden = !answers.includes('R');
  v.status.textContent = `${itemHandText(item)} · ${set.queue.queue.length} to go`;
  clearVerdict();
  set.phase = 'asking';
  set.shownAt = Date.now();
  set.costId = null;
}

function startSet() {
  if (set !== null && set.phase !== 'done') return;
  const game = drillGame();
  const rules = drillTableRules();
  const rows = drillableRows(deviations, thresholdFor, game.ruleset, rules);
  const v = view();
  v.summary.textContent = '';
  if (rows.length === 0) {
    v.status.textContent = TEXTS.none;
    return;
  }
  const items = indexSetItems(rows, thresholdFor, game.ruleset, seededRandom(newDrillSeed()));
  set = { game, rules, queue: createIndexQueue(items), phase: 'asking', shownAt: 0, ms: 0, costId: null };
  v.start.disabled = true;
  focusTrainingBox();
  showItem();
  afterNextFrame(() => costChannel().prepare(), PREPARE_FALLBACK_MS);
}

function answer(code) {
  if (set === null || set.phase !== 'asking') return false;
  const item = currentEntry(set.queue).item;
  if (!answersFor(item, set.rules.surrender).includes(code)) return false;
  const v = view();
  set.ms += Date.now() - set.shownAt;
  const right = recordIndexAnswer(set.queue, code);
  v.feedback.textContent = indexVerdictText(item, code);
  v.feedback.classList.toggle('verdict-correct', right);
  v.feedback.classList.toggle('verdict-incorrect', !right);
  if (!right) askCost(item, code);
  set.phase = 'judged';
  if (currentEntry(set.queue) === null) finishSet();
  else v.status.textContent = TEXTS.judged;
  return true;
}

function nextItem() {
  if (set === null || set.phase !== 'judged') return;
  showItem();
}

function finishSet() {
  const { answers, right, missed } = set.queue;
  const accuracy = answers > 0 ? (right / answers) * 100 : 0;
  const secondsPerAnswer = answers > 0 ? set.ms / answers / 1000 : 0;
  set.phase = 'done';
  const v = view();
  v.status.textContent = TEXTS.idle;
  v.summary.textContent = `Accuracy ${formatOneDecimal(accuracy)}% (${right} of ${answers} right) · ` +
    `${formatDecimal(secondsPerAnswer, 1)} s per answer`;
  v.start.disabled = false;
  recordDrillRun({ kind: 'index', settings: { items: answers }, accuracy, speed: secondsPerAnswer, missed: missed.slice() });
}

const ANSWER_KEYS = Object.freeze({ h: 'H', s: 'S', d: 'D', p: 'P', r: 'R', i: 'I', n: 'N' });

export function indexDrillKey(key) {
  const phase = set === null ? 'idle' : set.phase;
  const name = key.length === 1 ? key.toLowerCase() : key;
  if (Object.prototype.hasOwnProperty.call(ANSWER_KEYS, name)) return answer(ANSWER_KEYS[name]);
  if (key === ' ' && (phase === 'idle' || phase === 'done')) startSet();
  else if ((key === ' ' || key === 'Enter') && phase === 'judged') nextItem();
  else return false;
  return true;
}

export function resetIndexDrill() {
  if (channel !== null) channel.cancel();
  set = null;
  const v = view();
  v.count.textContent = '—';
  v.hand.textContent = '—';
  v.dealer.textContent = '—';
  v.handAnswers.hidden = false;
  v.insuranceAnswers.hidden = true;
  v.split.hidden = false;
  v.surrender.hidden = true;
  v.status.textContent = TEXTS.idle;
  clearVerdict();
  v.summary.textContent = '';
  v.start.disabled = false;
}

export function attachIndexDrillControls() {
  const v = view();
  v.start.addEventListener('click', () => startSet());
  for (const button of document.querySelectorAll('#indexPlayView [data-answer]')) {
    button.addEventListener('click', () => {
      if (answer(button.dataset.answer)) focusTrainingBox();
    });
  }
  resetIndexDrill();
}
