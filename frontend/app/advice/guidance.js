// Count guidance outside the play of a hand: the strategy status line, the
// one-line verdict on the count and the suggested bet. The verdict and the bet
// follow the Hi-Lo-equivalent true count, so their bands hold for every system.
import { QuorvelCount } from '../shared/engines.js';
import { rulesetNames } from '../shared/catalog.js';
import { formatAmount, formatDecimal } from '../shared/format.js';

// Units of the base bet: entry i from a Hi-Lo-equivalent true count of i up
// to i + 1; the first also below 1, the last from 4 on.
export const spreadTable = Object.freeze([1, 2, 4, 6, 8]);

export function betUnitsFor(tc) {
  const index = Math.min(Math.max(Math.floor(tc), 0), spreadTable.length - 1);
  return spreadTable[index];
}

// The tone colours the line: good green, bad red, neutral the text colour.
export function suggestionFor(tc) {
  if (tc >= 3) return { text: 'High count \u2014 bet up, favorable deck', tone: 'good' };
  if (tc >= 1) return { text: 'Slightly favorable', tone: 'good' };
  if (tc <= -2) return { text: 'Unfavorable \u2014 bet minimum', tone: 'bad' };
  return { text: 'Neutral', tone: 'neutral' };
}

// Whole currency units, an exact half rounding upward; zero is never "-0".
export function suggestedBetAmount(baseUnit, units) {
  const amount = Math.floor(baseUnit * units + 0.5);
  return amount === 0 ? 0 : amount;
}

// The symbol, the whole amount with its thousands grouped, and the units:
// "£20 (4x)", "£8,000,000 (8x)".
export function suggestedBetText(currency, baseUnit, units) {
  return currency + formatAmount(suggestedBetAmount(baseUnit, units)) + ' (' + units + 'x)';
}

// Stored settings may carry keys outside the known ones. Such a key is shown
// as it stands in place of the missing name, so the line still says what the
// session holds; an empty ruleset key is the default "s17", as everywhere.
// tags: the table's own rules beyond the defaults (tableRuleTags), after DAS.
export function strategyStatusText(systemKey, ruleset, dasAllowed, tags = []) {
  const systems = QuorvelCount.systems;
  const systemName = Object.prototype.hasOwnProperty.call(systems, systemKey)
    ? systems[systemKey].name
    : String(systemKey);
  const rulesetKey = ruleset || 's17';
  const rulesetName = Object.prototype.hasOwnProperty.call(rulesetNames, rulesetKey)
    ? rulesetNames[rulesetKey]
    : String(rulesetKey);
  let text = systemName + ' \u00b7 ' + rulesetName + ' \u00b7 ' + (dasAllowed === false ? 'No DAS' : 'DAS');
  for (const tag of tags) text += ' \u00b7 ' + tag;
  const factor = QuorvelCount.systemScaleFactor(systemKey);
  if (Math.abs(factor - 1) > 0.01) text += ' \u00b7 Index \u00d7' + formatDecimal(factor, 2);
  return text;
}
