'use strict';
// The Windows executable as Windows reads it: a 64-bit program of the
// graphical subsystem that imports only system DLLs and carries its version
// record, its icon group and its application manifest.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');

const { repoRoot } = require('../support/documents');
const { readPe } = require('./pe');
const { RT_GROUP_ICON, RT_VERSION, RT_MANIFEST, assertIconGroup, assertVersionRecord } = require('../support/resources');

const buildDir = process.env.QUORVEL_WINDOWS_BUILD_DIR || path.join(repoRoot, 'build-windows');
const distDir = path.join(buildDir, 'dist');
const program = path.join(distDir, 'blackjack-quorvel.exe');

const image = readPe(fs.readFileSync(program));

test('a 64-bit program of the graphical subsystem', () => {
  assert.equal(image.machine, 0x8664, 'IMAGE_FILE_MACHINE_AMD64');
  assert.equal(image.subsystem, 2, 'IMAGE_SUBSYSTEM_WINDOWS_GUI: no console of its own');
});

test('imports only DLLs of Windows itself', () => {
  // The C++ runtime, libgcc and winpthread are linked in; the WebView2 loader
  // is loaded at run time from beside the program, so it is no import either.
  assert.deepEqual(image.imports.map((name) => name.toLowerCase()).sort(), [
    'gdi32.dll',
    'kernel32.dll',
    'msvcrt.dll',
    'ole32.dll',
    'shell32.dll',
    'shlwapi.dll',
    'user32.dll',
  ]);
});

test('the version record says 3.6.0.0 with its four strings', () => {
  assert.equal(image.resources.filter((r) => r.type === RT_VERSION).length, 1, 'one version record');
  assertVersionRecord(image.resources);
});

test('the icon group holds six 32-bit images from 16 to 256 pixels', () => {
  assert.equal(image.resources.filter((r) => r.type === RT_GROUP_ICON).length, 1, 'one icon group');
  assertIconGroup(image.resources);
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
  // The oldest runtime the program lets through, as its shell names it.
  const shell = fs.readFileSync(path.join(repoRoot, 'src', 'webview2_glue.h'), 'utf8');
  const [, minimum] = /kMinimumRuntimeVersion = L"([\d.]+)"/.exec(shell);
  assert.ok(readme.includes(`WebView2 Runtime\r\n  ${minimum} or newer`), `README.txt names ${minimum}`);
  assert.match(readme, /\r\n/, 'Windows line ends');
});
