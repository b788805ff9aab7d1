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
const { ICON_SIZES, pngSize, assertIconGroup, assertVersionRecord } = require('../support/resources');

const buildDir = process.env.QUORVEL_BUILD_DIR || path.join(repoRoot, 'build');
const resourceScript =
  process.env.QUORVEL_RESOURCE_SCRIPT || path.join(buildDir, 'generated', 'blackjack-quorvel.rc');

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
  assertIconGroup(entries);
  assertVersionRecord(entries);
});
