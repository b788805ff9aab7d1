'use strict';
// The program's Windows resources as both the resource script's compiled
// form and the cross-built executable carry them: the icon group and the
// version record. `resources` is a list of { type, name, data }.
const assert = require('node:assert/strict');

const RT_ICON = 3;
const RT_GROUP_ICON = 14;
const RT_VERSION = 16;
const RT_MANIFEST = 24;
const ICON_SIZES = [16, 24, 32, 48, 64, 256];

function pngSize(bytes) {
  assert.equal(bytes.subarray(1, 4).toString('latin1'), 'PNG');
  return [bytes.readUInt32BE(16), bytes.readUInt32BE(20)];
}

// An icon group of six 32-bit PNG images from 16 to 256 pixels, each image
// present among the icons.
function assertIconGroup(resources) {
  const [entry] = resources.filter((r) => r.type === RT_GROUP_ICON);
  assert.ok(entry, 'an icon group');
  const group = entry.data;
  assert.equal(group.readUInt16LE(2), 1, 'an icon, not a cursor');
  const icons = new Map(resources.filter((r) => r.type === RT_ICON).map((r) => [r.name, r.data]));
  const count = group.readUInt16LE(4);
  assert.equal(count, 6);
  const sizes = [];
  for (let i = 0; i < count; i++) {
    const at = 6 + i * 14;
    const size = group[at] || 256;
    assert.equal(group.readUInt16LE(at + 6), 32, `${size}px image is 32-bit`);
    const icon = icons.get(group.readUInt16LE(at + 12));
    assert.ok(icon, `${size}px image present`);
    assert.deepEqual(pngSize(icon), [size, size]);
    sizes.push(size);
  }
  assert.deepEqual(sizes, ICON_SIZES);
}

// A version record of 3.6.0.0 with its four strings; the installer describes
// itself as the program's setup.
function assertVersionRecord(resources, { description = 'Blackjack Quorvel' } = {}) {
  const [version] = resources.filter((r) => r.type === RT_VERSION);
  assert.ok(version, 'a version record');
  const fixed = version.data.indexOf(Buffer.from([0xbd, 0x04, 0xef, 0xfe]));
  assert.ok(fixed > 0, 'fixed file information present');
  const word = (i) => version.data.readUInt32LE(fixed + 4 * i);
  assert.deepEqual([word(2), word(3)], [(3 << 16) | 6, 0], 'file version 3.6.0.0');
  assert.deepEqual([word(4), word(5)], [(3 << 16) | 6, 0], 'product version 3.6.0.0');
  const text = version.data.toString('utf16le');
  for (const [key, value] of [
    ['FileDescription', description],
    ['ProductName', 'Blackjack Quorvel'],
    ['FileVersion', '3.6.0'],
    ['ProductVersion', '3.6.0'],
  ]) {
    assert.match(text, new RegExp(`${key}\\u0000+${value.replace(/\./g, '\\.')}\\u0000`), key);
  }
}

module.exports = {
  RT_ICON,
  RT_GROUP_ICON,
  RT_VERSION,
  RT_MANIFEST,
  ICON_SIZES,
  pngSize,
  assertIconGroup,
  assertVersionRecord,
};
