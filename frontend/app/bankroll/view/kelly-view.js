// The Kelly bet under the suggested bet, drawn at every render and again when
// the exact edge of the shoe arrives: while "Show exact EVs" is on that edge
// is the one it goes by (the meter's until it is known), else the meter's.
import { kellyLineText } from '../kelly.js';
import { isPlannedVariance, roundVarianceFor } from '../planner-state.js';
import { formatDecimal } from '../../shared/format.js';
import { varianceKey } from '../planner-store.js';
import { currentExactEdge } from '../../exact-values/view/exact-edge-view.js';
import { isEvRowShown } from '../../exact-values/view/ev-row.js';
import { meterPlayerEdge } from '../../table/shoe-status.js';
import { tableRulesOf } from '../../table/table-rules.js';
import { elementsOnFirstUse, writeAttribute, writeHidden, writeText } from '../../shared/view/view-writes.js';

const kellyElements = elementsOnFirstUse({ line: 'kellyBet' });

export function renderKellyBet(session) {
  const { line } = kellyElements();
  // Without a bankroll there is no line, and nothing to work out for it.
  if (!(session.bankrollAmount > 0)) {
    writeHidden(line, true);
    return;
  }
  let edge = null;
  const exact = isEvRowShown() ? currentExactEdge() : undefined;
  if (typeof exact === 'number') edge = exact;
  else {
    const meter = meterPlayerEdge(session.numDecks, session.cardsSeen, session.runningCount, session.ruleset, session.system,
      tableRulesOf(session));
    edge = meter === null ? null : meter / 100;
  }
  const key = varianceKey(session);
  const variance = roundVarianceFor(key);
  const text = kellyLineText({
    bankroll: session.bankrollAmount,
    fraction: session.kellyFraction,
    edge,
    variance,
    step: session.betStep,
    minimum: session.tableMin,
    maximum: session.tableMax,
    currency: session.currency,
  });
  writeHidden(line, text === null);
  if (text === null) return;
  writeText(line, text);
  // Which variance the bet divides by, and where it comes from.
  writeAttribute(line, 'title', isPlannedVariance(key)
    ? `Variance of a round ${formatDecimal(variance, 3)}, from the planner's last run of this game`
    : `Variance of a round ${formatDecimal(variance, 2)}, the usual figure (run the planner for this game's own)`);
}
