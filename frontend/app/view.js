'use strict';
// The main view's render cycle: every change of the session redraws the whole
// view from the record, in a fixed order, with no partial updates. The card
// grids are the only generated elements kept between renders.

const COUNT_COLORS = Object.freeze({
  negative: '#f87171',
  positive: '#22c55e',
  neutral: '#e2e8f0',
});

// The elements the render cycle writes, looked up once on first use: the
// controller's scripts load before anyone may touch the document.
let tableViewElements = null;

function tableView() {
  if (tableViewElements === null) {
    const byId = (id) => document.getElementById(id);
    tableViewElements = {
      runningCount: byId('runningCount'),
      trueCount: byId('trueCount'),
      cardsSeen: byId('cardsSeen'),
      decksRemaining: byId('decksRemaining'),
      handTabs: byId('handTabs'),
      splitBtn: byId('splitBtn'),
      myHandChips: byId('myHandChips'),
      dealerHandChips: byId('dealerHandChips'),
      myHandTotal: byId('myHandTotal'),
      dealerHandTotal: byId('dealerHandTotal'),
      roundResult: byId('roundResult'),
    };
  }
  return tableViewElements;
}

// A running count is shown as it is: whole, or a half under Wong Halves.
function runningCountText(runningCount) {
  return formatShortest(runningCount);
}

function runningCountColor(runningCount) {
  if (runningCount <= -5) return COUNT_COLORS.negative;
  if (runningCount >= 5) return COUNT_COLORS.positive;
  return COUNT_COLORS.neutral;
}

// Exactly +0.5 or -0.5 stays neutral.
function trueCountColor(tc) {
  if (tc > 0.5) return COUNT_COLORS.positive;
  if (tc < -0.5) return COUNT_COLORS.negative;
  return COUNT_COLORS.neutral;
}

// The four count figures of the stats panel as { text, color } (no colour for
// the last two), from the session's running count, cards seen, true count and
// decks remaining.
function countFigures(runningCount, cardsSeen, tc, decks) {
  return {
    runningCount: { text: runningCountText(runningCount), color: runningCountColor(runningCount) },
    trueCount: { text: formatOneDecimal(tc), color: trueCountColor(tc) },
    cardsSeen: { text: String(cardsSeen) },
    decksRemaining: { text: formatOneDecimal(decks) },
  };
}

function renderCountFigures() {
  const view = tableView();
  const figures = countFigures(state.runningCount, state.cardsSeen, trueCount(), decksRemaining());
  for (const name of ['runningCount', 'trueCount', 'cardsSeen', 'decksRemaining']) {
    view[name].textContent = figures[name].text;
    if (figures[name].color) view[name].style.color = figures[name].color;
  }
}

// The buttons of one card grid under a counting system, in card order.
function cardButtonSpecs(systemKey) {
  const tags = QuorvelCount.systems[systemKey].tags;
  return cardOrder.map((card) => ({
    card,
    label: cardLabel(card),
    group: rankGroup(card),
    tag: formatSigned(tags[card]),
  }));
}

function buildCardGrid(containerId, section) {
  const container = document.getElementById(containerId);
  const buttons = cardButtonSpecs(state.system).map((entry) => {
    const button = document.createElement('button');
    button.type = 'button';
    button.className = `card-btn ${entry.group}`;
    button.dataset.card = entry.card;
    const tag = document.createElement('span');
    tag.className = 'tag-count';
    tag.textContent = entry.tag;
    button.append(entry.label, tag);
    button.addEventListener('click', () => recordCard(entry.card, section));
    return button;
  });
  container.replaceChildren(...buttons);
}

function buildCardGrids() {
  buildCardGrid('otherCardButtons', 'other');
  buildCardGrid('myCardButtons', 'mine');
  buildCardGrid('dealerCardButtons', 'dealer');
}

// A tab shows the plain total: no soft form, no "BJ".
function handTabTotal(hand) {
  return `(${computeHandValue(hand).total})`;
}

function renderHandTabs() {
  const { handTabs } = tableView();
  if (state.myHands.length < 2) {
    handTabs.hidden = true;
    handTabs.replaceChildren();
    return;
  }
  // The tabs are rebuilt on every render, including the one their own click
  // causes; keep keyboard focus on the tab at the same place.
  const focused = Array.prototype.indexOf.call(handTabs.children, document.activeElement);
  const tabs = state.myHands.map((hand, index) => {
    const tab = document.createElement('button');
    tab.type = 'button';
    tab.className = index === state.activeHandIndex ? 'hand-tab active' : 'hand-tab';
    const total = document.createElement('span');
    total.className = 'split-total';
    total.textContent = handTabTotal(hand);
    tab.append(`Hand ${index + 1} `, total);
    tab.addEventListener('click', () => switchActiveHand(index));
    return tab;
  });
  handTabs.replaceChildren(...tabs);
  handTabs.hidden = false;
  if (focused >= 0 && tabs[focused]) tabs[focused].focus();
}

function renderSplitButton() {
  tableView().splitBtn.hidden = !activeHandOptions(state).split;
}

function handChip(text, extraClass) {
  const chip = document.createElement('span');
  chip.className = extraClass ? `chip ${extraClass}` : 'chip';
  chip.textContent = text;
  return chip;
}

function renderChipsOf(container, hand) {
  if (hand.length === 0) {
    container.replaceChildren(handChip('No cards yet', 'no-cards'));
  } else {
    container.replaceChildren(...hand.map((card) => handChip(cardLabel(card))));
  }
}

function renderHandChips() {
  const view = tableView();
  renderHandTabs();
  renderSplitButton();
  renderChipsOf(view.myHandChips, activeHand());
  renderChipsOf(view.dealerHandChips, state.dealerHand);
  renderHandTotals();
  renderRoundResult();
}

function render() {
  renderStrategyStatus();
  renderCountFigures();
  updateDeviationCalls(trueCount());
  renderBetGuidance();
  renderPenetration();
  renderCompositionCheck();
  renderLastCards();
  renderHandChips();
  renderEvRow(renderSuggestedPlay());
}
