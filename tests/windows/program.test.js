'use strict';
// The product executable under Wine, on a virtual display. Wine has no
// WebView2 runtime, so the program must stop at once with the shell's error
// in words and a failure status, leaving no window behind.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { spawn, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const { repoRoot } = require('../support/documents');
const { startDisplay } = require('../support/window');
const { waitForWine } = require('../support/wine');

const buildDir = process.env.QUORVEL_WINDOWS_BUILD_DIR || path.join(repoRoot, 'build-windows');
const program = path.join(buildDir, 'dist', 'blackjack-quorvel.exe');
const wine = process.env.QUORVEL_WINE || '/usr/lib/wine/wine64';
// Wine may take a few seconds to start a process; the program itself must
// end well within this.
const DEADLINE_MS = 60000;

let display;
before(async () => {
  // The desktop of this file's programs is made on this file's display.
  waitForWine(wine, process.env, DEADLINE_MS);
  display = await startDisplay();
});
after(async () => {
  try {
    waitForWine(wine, process.env, DEADLINE_MS);
  } finally {
    await display.stop();
  }
});

// Runs a Windows program to its end, or kills it at the deadline.
function runProgram(executable) {
  const child = spawn(wine, [executable], {
    env: { ...process.env, DISPLAY: display.name },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let stderr = '';
  child.stderr.on('data', (chunk) => (stderr += chunk));
  child.stdout.resume();
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => {
      child.kill('SIGKILL');
      reject(new Error(`${path.basename(executable)} did not end within ${DEADLINE_MS / 1000} s; stderr: ${stderr}`));
    }, DEADLINE_MS);
    child.once('error', (error) => {
      clearTimeout(timer);
      reject(error);
    });
    child.once('exit', (code, signal) => {
      clearTimeout(timer);
      resolve({ code, signal, stderr });
    });
  });
}

// Titles of the top-level windows on the display: a window of the program,
// or Wine's crash dialog, would be among them. Wine's own input-method
// windows carry a name too, and are no one's to close.
function namedWindows() {
  const tree = spawnSync('xwininfo', ['-root', '-children'], {
    env: { ...process.env, DISPLAY: display.name },
    encoding: 'utf8',
  });
  assert.equal(tree.status, 0, `xwininfo failed: ${tree.stderr}`);
  return [...tree.stdout.matchAll(/^\s+0x[0-9a-f]+ "(.*)": \(/gm)]
    .map((match) => match[1])
    .filter((name) => name !== 'Default IME');
}

test('without a WebView2 runtime the program names it, fails and leaves no window', async () => {
  const run = await runProgram(program);
  assert.equal(run.signal, null);
  assert.notEqual(run.code, 0, 'a failure status');
  assert.equal(run.code, 101);
  assert.match(
    run.stderr,
    /^error while running Blackjack Quorvel: the WebView2 Runtime is not installed \(HRESULT 0x80070002\)\r?\n$/,
  );
  assert.deepEqual(namedWindows(), [], 'windows left on the display');
});

test('without its loader beside it the program says which file is missing', async (t) => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'quorvel-windows-'));
  t.after(() => fs.rmSync(folder, { recursive: true, force: true }));
  const alone = path.join(folder, 'blackjack-quorvel.exe');
  fs.copyFileSync(program, alone);

  const run = await runProgram(alone);
  assert.equal(run.code, 101);
  assert.match(
    run.stderr,
    /^error while running Blackjack Quorvel: cannot load the WebView2 loader, WebView2Loader\.dll beside the program \(HRESULT 0x8007007E\)\r?\n$/,
  );
  assert.deepEqual(fs.readdirSync(folder), ['blackjack-quorvel.exe'], 'nothing written beside the program');
  assert.deepEqual(namedWindows(), [], 'windows left on the display');
});

// The window check above must be able to fail: a Windows program that is
// still open is seen by it.
test('a window a Windows program leaves open is seen on the display', async (t) => {
  const notepad = spawn(wine, ['notepad'], {
    env: { ...process.env, DISPLAY: display.name },
    stdio: 'ignore',
  });
  const exited = new Promise((resolve) => notepad.once('exit', resolve));
  t.after(() => {
    notepad.kill('SIGKILL');
    return exited;
  });
  const deadline = Date.now() + DEADLINE_MS;
  let names = [];
  while (!names.some((name) => name.endsWith('Notepad'))) {
    assert.ok(Date.now() < deadline, `no Notepad window within ${DEADLINE_MS / 1000} s; seen: ${names}`);
    await new Promise((resolve) => setTimeout(resolve, 250));
    names = namedWindows();
  }
});
