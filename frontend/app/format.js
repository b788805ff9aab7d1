'use strict';
// Number forms shared by every display of the main view.

// One decimal place, an exact half rounding away from zero: 0.25 -> "0.3",
// -0.25 -> "-0.3". A value that rounds to zero is written "0.0", never "-0.0".
function formatOneDecimal(value) {
  const tenths = Math.round(Math.abs(value) * 10);
  if (tenths === 0) return '0.0';
  return (value < 0 ? '-' : '') + (tenths / 10).toFixed(1);
}

// Shortest plain decimal form: 3, -1, 0, 2.5, 62.5. Negative zero is "0".
function formatShortest(value) {
  return Object.is(value, -0) ? '0' : String(value);
}

// A signed tag or count: "+1", "+0.5", "0", "-1", "-0.5".
function formatSigned(value) {
  if (value > 0) return '+' + formatShortest(value);
  return formatShortest(value);
}

// A number field's text as a number: empty or not a number counts as 0, so a
// lone minus sign typed on the way to a negative value reads as 0 meanwhile.
function numberOrZero(text) {
  const trimmed = String(text).trim();
  if (trimmed === '') return 0;
  const value = Number(trimmed);
  return Number.isFinite(value) ? value : 0;
}
