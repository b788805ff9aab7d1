'use strict';
// The Windows executable as Windows reads it: a 64-bit program of the
// graphical subsystem that imports only system DLLs and carries its version
// record, its icon group and its application manifest.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');

const { repoRoot } = require('../support/documents');
const { readPe, RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST } = require('./pe');

const buildDir = process.env.QUORVEL_WINDOWS_BUILD_DIR || path.join(repoRoot, 'build-windows');
const distDir = path.join(buildDir, 'dist');
const program = path.join(distDir, 'blackjack-quorvel.exe');
const ICON_SIZES = [16, 24, 32, 48, 64, 256];

const image = readPe(fs.readFileSync(program));

function pngSize(bytes) {
  assert.equal(bytes.subarray(1, 4).toString('latin1'), 'PNG');
  return [bytes.readUInt32BE(16), bytes.readUInt32BE(20)];
}

test('a 64-bit program of the graphical subsystem', () => {
  assert.equal(image.machine, 0x8664, 'IMAGE_FILE_MACHINE_AMD64');
  assert.equal(image.subsystem, 2, 'IMAGE_SUBSYSTEM_WINDOWS_GUI: no console of its own');
});

test('imports only DLLs of Windows itself', () => {
  // The C++ runtime, libgcc and winpthread are linked in; the WebView2 loader
  // is loaded at run time from beside the program, so it is no import either.
  assert.deepEqual(image.imports.map((name) => name.toLowerCase()).sort(), [
    'kernel32.dll',
    'msvcrt.dll',
    'ole32.dll',
    'shell32.dll',
    'shlwapi.dll',
    'user32.dll',
  ]);
});

test('the version record says 3.6.0.0 with its four strings', () => {
  const [version, ...more] = image.resources.filter((r) => r.type === RT_VERSION);
  assert.ok(version, 'a version record');
  assert.equal(more.length, 0, 'one version record');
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

test('the icon group holds six 32-bit images from 16 to 256 pixels', () => {
  const groups = image.resources.filter((r) => r.type === RT_GROUP_ICON);
  assert.equal(groups.length, 1, 'one icon group');
  const group = groups[0].data;
  assert.equal(group.readUInt16LE(2), 1, 'an icon, not a cursor');
  const icons = new Map(image.resources.filter((r) => r.type === RT_ICON).map((r) => [r.name, r.data]));
  const count = group.readUInt16LE(4);
  const sizes = [];
  for (let i = 0; i < count; i++) {
    const entry = 6 + i * 14;
    const size = group[entry] || 256;
    assert.equal(group.readUInt16LE(entry + 6), 32, `${size}px image is 32-bit`);
    const icon = icons.get(group.readUInt16LE(entry + 12));
    assert.ok(icon, `${size}px image present`);
    assert.deepEqual(pngSize(icon), [size, size]);
    sizes.push(size);
  }
  assert.deepEqual(sizes, ICON_SIZES);
});

test('the manifest asks for per-monitor DPI awareness and no elevation', () => {
  const manifests = image.resources.filter((r) => r.type === RT_MANIFEST);
  assert.equal(manifests.length, 1, 'one manifest');
  assert.equal(manifests[0].name, 1, 'the process manifest (CREATEPROCESS_MANIFEST_RESOURCE_ID)');
  const text = manifests[0].data.toString('utf8');
  assert.match(text, /<dpiAwareness[^>]*>PerMonitorV2, PerMonitor<\/dpiAwareness>/);
  assert.match(text, /<dpiAware[^>]*>true\/pm<\/dpiAware>/);
  assert.match(text, /<requestedExecutionLevel level="asInvoker" uiAccess="false"\/>/);
  assert.match(text, /version="3\.6\.0\.0"/);
});

test('the release folder holds the program, the loader and what the user needs to know', () => {
  assert.deepEqual(fs.readdirSync(distDir).sort(), [
    'README.txt',
    'WebView2Loader-LICENSE.txt',
    'WebView2Loader.dll',
    'blackjack-quorvel.exe',
  ]);
  const loader = readPe(fs.readFileSync(path.join(distDir, 'WebView2Loader.dll')));
  assert.equal(loader.machine, 0x8664, 'the x64 loader');
  const readme = fs.readFileSync(path.join(distDir, 'README.txt'), 'utf8');
  assert.match(readme, /WebView2 Runtime/);
  assert.match(readme, /Windows 10 or 11/);
  assert.match(readme, /\r\n/, 'Windows line ends');
});
