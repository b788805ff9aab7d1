'use strict';
// Real-window test support: one Xvfb display per test run, the host's test
// build started on it with temporary XDG folders, and the X11 tools that see
// the window as any client would. Every wait is on a signal (a line the host
// prints, a process exit), never on a fixed sleep.
const { spawn, execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const readline = require('node:readline');

const { repoRoot } = require('./documents');

const buildDir = process.env.QUORVEL_BUILD_DIR || path.join(repoRoot, 'build');
const testHost = process.env.QUORVEL_TESTHOST || path.join(buildDir, 'blackjack-quorvel-testhost');
const productHost = process.env.QUORVEL_HOST || path.join(buildDir, 'blackjack-quorvel');

// Starts Xvfb on a free display number, which the server reports itself.
function startDisplay() {
  const server = spawn('Xvfb', ['-displayfd', '1', '-screen', '0', '1600x1200x24', '-nolisten', 'tcp'], {
    stdio: ['ignore', 'pipe', 'ignore'],
  });
  return new Promise((resolve, reject) => {
    let text = '';
    server.once('error', reject);
    server.once('exit', (code) => reject(new Error(`Xvfb exited with ${code}`)));
    server.stdout.on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) {
        server.removeAllListeners('exit');
        resolve({
          name: `:${text.trim()}`,
          stop: () =>
            new Promise((done) => {
              if (server.exitCode !== null) return done();
              server.once('exit', done);
              server.kill();
            }),
        });
      }
    });
  });
}

// Temporary home for one program "installation": data, cache and config
// folders that survive between runs of the host within one test.
function makeUserFolders() {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'quorvel-xdg-'));
  const folders = {
    XDG_DATA_HOME: path.join(root, 'data'),
    XDG_CACHE_HOME: path.join(root, 'cache'),
    XDG_CONFIG_HOME: path.join(root, 'config'),
    XDG_RUNTIME_DIR: path.join(root, 'runtime'),
  };
  for (const dir of Object.values(folders)) fs.mkdirSync(dir, { mode: 0o700 });
  return { root, env: folders, remove: () => fs.rmSync(root, { recursive: true, force: true }) };
}

function hostEnvironment(display, folders) {
  return {
    PATH: process.env.PATH,
    HOME: folders.root,
    DISPLAY: display.name,
    ...folders.env,
    WEBKIT_DISABLE_COMPOSITING_MODE: '1',
    WEBKIT_A11Y_BUS_ADDRESS: '',
    NO_AT_BRIDGE: '1',
  };
}

// Starts the host's test build. The returned handle waits for its reports
// ("window", "painted"), evaluates script in the page and closes the window.
function startHost(display, folders, executable = testHost) {
  const child = spawn(executable, [], {
    env: hostEnvironment(display, folders),
    stdio: ['pipe', 'pipe', 'pipe'],
  });
  const waiting = [];
  const seen = [];
  let stderr = '';
  child.stderr.on('data', (chunk) => (stderr += chunk));
  const matches = (prefixes, line) => prefixes.some((prefix) => line.startsWith(prefix));
  readline.createInterface({ input: child.stdout }).on('line', (line) => {
    const index = waiting.findIndex((w) => matches(w.prefixes, line));
    if (index >= 0) waiting.splice(index, 1)[0].resolve(line);
    else seen.push(line);
  });
  const exited = new Promise((resolve) => child.once('exit', (code, signal) => resolve({ code, signal })));
  exited.then(() => {
    for (const w of waiting.splice(0)) w.reject(new Error(`host exited while waiting for ${w.prefixes}: ${stderr}`));
  });

  // The next line starting with one of the prefixes, whole.
  function nextLine(...prefixes) {
    const index = seen.findIndex((line) => matches(prefixes, line));
    if (index >= 0) return Promise.resolve(seen.splice(index, 1)[0]);
    if (child.exitCode !== null) return Promise.reject(new Error(`host has exited: ${stderr}`));
    return new Promise((resolve, reject) => waiting.push({ prefixes, resolve, reject }));
  }
  const next = (prefix) => nextLine(prefix).then((line) => line.slice(prefix.length));

  // Answers come back in order, one line per command.
  let queue = Promise.resolve();
  function evaluate(script) {
    const run = queue.then(async () => {
      child.stdin.write(`eval ${script.replace(/\n/g, ' ')}\n`);
      const answer = await nextLine('result ', 'error ');
      if (answer.startsWith('error ')) throw new Error(`page script failed: ${answer.slice(6)}`);
      return JSON.parse(answer.slice('result '.length));
    });
    queue = run.catch(() => {});
    return run;
  }

  return {
    child,
    get stderr() {
      return stderr;
    },
    windowId: next('window ').then((id) => Number(id)),
    painted: next('painted ').then((ns) => BigInt(ns)),
    evaluate,
    // Polls a page expression until it is truthy; each poll waits for the
    // previous answer, so this paces itself on the page, not on a timer.
    async until(expression) {
      for (;;) {
        const value = await evaluate(expression);
        if (value) return value;
      }
    },
    close() {
      child.stdin.write('close\n');
      return exited;
    },
    exited,
    kill() {
      if (child.exitCode === null) child.kill('SIGKILL');
      return exited;
    },
  };
}

function x11(display, tool, args) {
  return execFileSync(tool, args, {
    env: { ...process.env, DISPLAY: display.name },
    encoding: 'utf8',
    maxBuffer: 64 * 1024 * 1024,
  });
}

// Decodes an X window dump (xwd -silent) of a 24- or 32-bit window into its
// width, height and 32-bit pixel values.
function captureWindow(display, windowId) {
  const dump = execFileSync('xwd', ['-silent', '-id', String(windowId)], {
    env: { ...process.env, DISPLAY: display.name },
    maxBuffer: 64 * 1024 * 1024,
  });
  const field = (i) => dump.readUInt32BE(i * 4);
  const headerSize = field(0);
  const width = field(4);
  const height = field(5);
  const bitsPerPixel = field(11);
  const bytesPerLine = field(12);
  const leastSignificantFirst = field(7) === 0;
  const colourCount = field(19);
  if (bitsPerPixel !== 32) throw new Error(`unexpected ${bitsPerPixel}-bit window dump`);
  const start = headerSize + colourCount * 12;
  const pixels = [];
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const at = start + y * bytesPerLine + x * 4;
      pixels.push((leastSignificantFirst ? dump.readUInt32LE(at) : dump.readUInt32BE(at)) & 0xffffff);
    }
  }
  return { width, height, pixels };
}

module.exports = { startDisplay, makeUserFolders, startHost, x11, captureWindow, testHost, productHost, hostEnvironment };
