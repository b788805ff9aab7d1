'use strict';
// What the build hands to the platforms: the Linux install layout (program,
// hicolor icons, desktop entry) and the Windows resource script, compiled with
// the MinGW resource compiler and read back.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const { repoRoot } = require('../support/documents');

const buildDir = process.env.QUORVEL_BUILD_DIR || path.join(repoRoot, 'build');
const resourceScript =
  process.env.QUORVEL_RESOURCE_SCRIPT || path.join(buildDir, 'generated', 'blackjack-quorvel.rc');
const ICON_SIZES = [16, 24, 32, 48, 64, 256];

function pngSize(bytes) {
  assert.equal(bytes.subarray(1, 4).toString('latin1'), 'PNG');
  return [bytes.readUInt32BE(16), bytes.readUInt32BE(20)];
}

function temporaryDir(t) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'quorvel-pack-'));
  t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
  return dir;
}

test('cmake --install lays out the program, its icons and its desktop entry', (t) => {
  const prefix = temporaryDir(t);
  execFileSync('cmake', ['--install', buildDir, '--prefix', prefix], { stdio: 'ignore' });

  const program = path.join(prefix, 'bin', 'blackjack-quorvel');
  assert.ok(fs.statSync(program).mode & 0o111, 'the program is executable');
  for (const size of ICON_SIZES) {
    const icon = path.join(prefix, 'share/icons/hicolor', `${size}x${size}`, 'apps/blackjack-quorvel.png');
    assert.deepEqual(pngSize(fs.readFileSync(icon)), [size, size], icon);
  }
  const entry = fs.readFileSync(path.join(prefix, 'share/applications/blackjack-quorvel.desktop'), 'utf8');
  for (const line of [
    '[Desktop Entry]',
    'Type=Application',
    'Name=Blackjack Quorvel',
    'Exec=blackjack-quorvel',
    'Icon=blackjack-quorvel',
    'StartupWMClass=blackjack-quorvel',
  ]) {
    assert.ok(entry.split('\n').includes(line), `desktop entry lacks ${line}`);
  }
});

// Entries of a compiled .res file: { type, name, data }, types and names as
// numbers when they are ordinals.
function readResources(bytes) {
  const entries = [];
  let at = 0;
  const readId = (offset) => {
    if (bytes.readUInt16LE(offset) === 0xffff) return { value: bytes.readUInt16LE(offset + 2), end: offset + 4 };
    let end = offset;
    while (bytes.readUInt16LE(end) !== 0) end += 2;
    return { value: bytes.subarray(offset, end).toString('utf16le'), end: end + 2 };
  };
  while (at + 8 <= bytes.length) {
    const dataSize = bytes.readUInt32LE(at);
    const headerSize = bytes.readUInt32LE(at + 4);
    const type = readId(at + 8);
    const name = readId(type.end);
    const data = bytes.subarray(at + headerSize, at + headerSize + dataSize);
    if (type.value !== 0) entries.push({ type: type.value, name: name.value, data });
    at += headerSize + dataSize;
    at = (at + 3) & ~3;
  }
  return entries;
}

test('the Windows resource script compiles to the icon group and the version record', (t) => {
  const out = path.join(temporaryDir(t), 'blackjack-quorvel.res');
  // The host's C preprocessor stands in for MinGW's: the script includes no headers.
  execFileSync('x86_64-w64-mingw32-windres', ['--preprocessor=cpp', resourceScript, '-O', 'res', '-o', out]);
  const entries = readResources(fs.readFileSync(out));
  const RT_ICON = 3;
  const RT_GROUP_ICON = 14;
  const RT_VERSION = 16;

  const icons = new Map(entries.filter((e) => e.type === RT_ICON).map((e) => [e.name, e.data]));
  const [group] = entries.filter((e) => e.type === RT_GROUP_ICON);
  assert.ok(group, 'an icon group');
  assert.equal(group.data.readUInt16LE(2), 1, 'an icon, not a cursor');
  const count = group.data.readUInt16LE(4);
  assert.equal(count, 6);
  const sizes = [];
  for (let i = 0; i < count; i++) {
    const e = 6 + i * 14;
    const size = group.data[e] || 256;
    assert.equal(group.data.readUInt16LE(e + 6), 32, `${size}px image is 32-bit`);
    const image = icons.get(group.data.readUInt16LE(e + 12));
    assert.deepEqual(pngSize(image), [size, size]);
    sizes.push(size);
  }
  assert.deepEqual(sizes, ICON_SIZES);

  const [version] = entries.filter((e) => e.type === RT_VERSION);
  assert.ok(version, 'a version record');
  const fixed = version.data.indexOf(Buffer.from([0xbd, 0x04, 0xef, 0xfe]));
  assert.ok(fixed > 0, 'fixed file information present');
  const word = (i) => version.data.readUInt32LE(fixed + 4 * i);
  assert.deepEqual([word(2), word(3)], [(3 << 16) | 6, 0], 'file version 3.6.0.0');
  assert.deepEqual([word(4), word(5)], [(3 << 16) | 6, 0], 'product version 3.6.0.0');
  const text = version.data.toString('utf16le');
  for (const [key, value] of [
    ['FileDescription', 'Blackjack Quorvel'],
    ['ProductName', 'Blackjack Quorvel'],
    ['FileVersion', '3.6.0'],
    ['ProductVersion', '3.6.0'],
  ]) {
    assert.match(text, new RegExp(`${key}\\u0000+${value.replace(/\./g, '\\.')}\\u0000`), key);
  }
});
