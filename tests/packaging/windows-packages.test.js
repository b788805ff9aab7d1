'use strict';
// The Windows packages that scripts/package.sh writes, as a Windows user gets
// them. The zip holds the release folder as it is. The installer, run by Wine
// in the Windows tests' prefix, installs that folder for the user alone, with
// a Start-menu entry and an entry in the list of installed apps; it says
// where to get the WebView2 Runtime when that is missing; and its uninstaller
// takes away all it put there but the user's stored settings.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { spawn, spawnSync, execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');

const { repoRoot } = require('../support/documents');
const { readPe } = require('../windows/pe');
const { RT_MANIFEST, assertIconGroup, assertVersionRecord } = require('../support/resources');
const { startDisplay, withDeadline } = require('../support/window');
const { waitForWine } = require('../support/wine');

const buildDir = process.env.QUORVEL_WINDOWS_BUILD_DIR || path.join(repoRoot, 'build-windows');
const distDir = path.join(buildDir, 'dist');
const packageDir = process.env.QUORVEL_PACKAGE_DIR || path.join(repoRoot, 'build-packages');
const version = process.env.QUORVEL_VERSION;
const zip = path.join(packageDir, `blackjack-quorvel-${version}-windows-x64.zip`);
const installerName = `blackjack-quorvel-${version}-setup.exe`;
const installer = path.join(packageDir, installerName);
const wine = process.env.QUORVEL_WINE || '/usr/lib/wine/wine64';
// Wine takes a few seconds to start a process on a busy machine; these only
// bound a hang.
const DEADLINE_MS = 120000;
// The installer's windows; its pages add a space to the title.
const TITLE = `^Blackjack Quorvel ${(version || '').replace(/\./g, '\\.')} Setup ?$`;
const UNINSTALL_KEY = 'HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\blackjack-quorvel';
const WEBVIEW2_CLIENT = 'Microsoft\\EdgeUpdate\\Clients\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}';
const WEBVIEW2_KEYS = {
  user: `HKCU\\Software\\${WEBVIEW2_CLIENT}`,
  machine: `HKLM\\SOFTWARE\\WOW6432Node\\${WEBVIEW2_CLIENT}`,
};
// Per-program settings of Wine: the Windows version it reports to the installer.
const INSTALLER_DEFAULTS = `HKCU\\Software\\Wine\\AppDefaults\\${installerName}`;

// Wine's menu builder would turn the Start-menu entry into a desktop entry
// of this machine's user: it stays off.
const wineEnv = {
  ...process.env,
  WINEDLLOVERRIDES: [process.env.WINEDLLOVERRIDES, 'winemenubuilder.exe=d'].filter(Boolean).join(';'),
};

// A Windows program run to its end, killed at the deadline.
function runWine(args, env = wineEnv) {
  const child = spawn(wine, args, { env, stdio: ['ignore', 'pipe', 'pipe'] });
  let stderr = '';
  child.stderr.on('data', (chunk) => (stderr += chunk));
  child.stdout.resume();
  const exited = new Promise((resolve, reject) => {
    child.once('error', reject);
    child.once('exit', (code) => resolve({ code }));
  });
  const ended = withDeadline(exited, DEADLINE_MS, `end of ${args.join(' ')}`);
  // The test awaits the end, or ends the program itself and need not.
  ended.catch(() => child.exitCode === null && child.kill('SIGKILL'));
  return { child, stderr: () => stderr, ended };
}

function wineOutput(args) {
  const result = spawnSync(wine, args, { env: wineEnv, encoding: 'utf8', timeout: DEADLINE_MS });
  return { status: result.status, text: result.stdout.replace(/\r/g, '').trim() };
}

function reg(...args) {
  return wineOutput(['reg', ...args]);
}

function regSet(key, name, value) {
  assert.equal(reg('add', key, '/v', name, '/d', value, '/f').status, 0, `reg add ${key}`);
}

// Values of a registry key, or null when it does not exist.
function regValues(key) {
  const { status, text } = reg('query', key);
  if (status !== 0) return null;
  const values = {};
  for (const match of text.matchAll(/^ {4}(\S.*?) {4}REG_\w+ {4}(.*)$/gm)) values[match[1]] = match[2];
  return values;
}

// Waits until every process of the prefix has ended: the uninstaller runs
// from a copy of itself that outlives the process started.
function settleWine() {
  waitForWine(wine, wineEnv, DEADLINE_MS);
}

// Ends the installer as Windows would end it: Wine's own processes keep
// waiting for a program killed from outside, and the next start may fail.
function endInstaller() {
  wineOutput(['taskkill', '/f', '/im', installerName]);
}

// The Unix path of a Windows folder given by an environment variable.
function windowsFolder(variable) {
  const windowsPath = wineOutput(['cmd', '/c', 'echo', `%${variable}%`]).text;
  return { windows: windowsPath, unix: wineOutput(['winepath', '-u', windowsPath]).text };
}

function filesUnder(root, dir = root) {
  return fs.readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const full = path.join(dir, entry.name);
    return entry.isDirectory() ? filesUnder(root, full) : [path.relative(root, full)];
  });
}

let display;
let localAppData;
let appData;
let installDir;
let shortcut;
before(async () => {
  assert.ok(version, 'QUORVEL_VERSION names the project version (CTest sets it)');
  // Every process of the prefix shares one desktop, made by the first: it
  // must be made on this display, not left from an earlier test's.
  settleWine();
  display = await startDisplay();
  wineEnv.DISPLAY = display.name;
  for (const file of [zip, installer]) assert.ok(fs.existsSync(file), `${file} exists (scripts/package.sh writes it)`);
  localAppData = windowsFolder('LOCALAPPDATA');
  appData = windowsFolder('APPDATA');
  installDir = {
    windows: `${localAppData.windows}\\Programs\\Blackjack Quorvel`,
    unix: path.join(localAppData.unix, 'Programs', 'Blackjack Quorvel'),
  };
  shortcut = path.join(appData.unix, 'Microsoft/Windows/Start Menu/Programs/Blackjack Quorvel.lnk');
  // The prefix reports Windows 7 to programs unless told otherwise; the
  // installer wants 10.
  regSet(INSTALLER_DEFAULTS, 'Version', 'win10');
});
after(async () => {
  try {
    reg('delete', INSTALLER_DEFAULTS, '/f');
    settleWine();
  } finally {
    await display.stop();
  }
});

test('the zip holds the release folder as it is, with the WebView2 SDK\'s own loader', () => {
  const entries = execFileSync('unzip', ['-Z1', zip], { encoding: 'utf8' }).split('\n').filter(Boolean);
  const files = filesUnder(distDir);
  assert.deepEqual(entries.sort(), files.sort());
  for (const file of files) {
    const packed = execFileSync('unzip', ['-p', zip, file], { maxBuffer: 64 * 1024 * 1024 });
    assert.ok(packed.equals(fs.readFileSync(path.join(distDir, file))), `${file} as in dist/`);
  }
  const sdkLoader = path.join(process.env.QUORVEL_WEBVIEW2_SDK_DIR, 'build/native/x64/WebView2Loader.dll');
  const loader = fs.readFileSync(path.join(distDir, 'WebView2Loader.dll'));
  assert.ok(loader.equals(fs.readFileSync(sdkLoader)), 'the SDK\'s loader');
});

test('the installer is a 64-bit program with the release\'s icon and version record, asking for no elevation', () => {
  const image = readPe(fs.readFileSync(installer));
  assert.equal(image.machine, 0x8664, 'IMAGE_FILE_MACHINE_AMD64');
  assert.equal(image.subsystem, 2, 'IMAGE_SUBSYSTEM_WINDOWS_GUI');
  assertIconGroup(image.resources);
  assertVersionRecord(image.resources, { description: 'Blackjack Quorvel Setup' });
  // Without it Windows would take a program named "setup" for one that needs
  // an administrator, and ask for one.
  const manifests = image.resources.filter((r) => r.type === RT_MANIFEST);
  assert.equal(manifests.length, 1, 'one manifest');
  assert.match(manifests[0].data.toString('utf8'), /<requestedExecutionLevel level="asInvoker" uiAccess="false"\/>/);
});

test('on a Windows older than 10 the installer stops and installs nothing', async (t) => {
  regSet(INSTALLER_DEFAULTS, 'Version', 'win7');
  t.after(() => regSet(INSTALLER_DEFAULTS, 'Version', 'win10'));
  const { code } = await runWine([installer, '/S']).ended;
  assert.equal(code, 2, 'the installer\'s status for an abort');
  assert.equal(fs.existsSync(installDir.unix), false);
});

test('a silent install puts the release folder, an uninstaller and a Start-menu entry in the user\'s folders; ' +
  'the uninstaller removes them and keeps the settings', async (t) => {
  // The settings the program keeps beside the install folder, as an installed
  // program's web view leaves them.
  const storage = path.join(localAppData.unix, 'Blackjack Quorvel/EBWebView/Default/Local Storage/leveldb/000003.log');
  let made = null; // the outermost folder of it that this test makes
  for (let dir = path.dirname(storage); !fs.existsSync(dir); dir = path.dirname(dir)) made = dir;
  t.after(() => {
    fs.rmSync(made || storage, { recursive: true, force: true });
    fs.rmSync(installDir.unix, { recursive: true, force: true });
    fs.rmSync(shortcut, { force: true });
    reg('delete', UNINSTALL_KEY, '/f');
  });

  const { code } = await runWine([installer, '/S']).ended;
  assert.equal(code, 0, 'the installer\'s status');

  const release = filesUnder(distDir);
  assert.deepEqual(filesUnder(installDir.unix).sort(), [...release, 'Uninstall.exe'].sort());
  for (const file of release) {
    const installed = fs.readFileSync(path.join(installDir.unix, file));
    assert.ok(installed.equals(fs.readFileSync(path.join(distDir, file))), file);
  }
  assertVersionRecord(readPe(fs.readFileSync(path.join(installDir.unix, 'Uninstall.exe'))).resources, {
    description: 'Blackjack Quorvel Setup',
  });

  const program = `${installDir.windows}\\blackjack-quorvel.exe`;
  const link = fs.readFileSync(shortcut);
  assert.ok(
    ['latin1', 'utf16le'].some((encoding) => link.includes(Buffer.from(program, encoding))),
    `the Start-menu entry starts ${program}`,
  );

  const uninstaller = `${installDir.windows}\\Uninstall.exe`;
  const entry = regValues(UNINSTALL_KEY) || {};
  for (const [name, value] of Object.entries({
    DisplayName: 'Blackjack Quorvel',
    DisplayVersion: version,
    DisplayIcon: `${program},0`,
    InstallLocation: installDir.windows,
    UninstallString: `"${uninstaller}"`,
    QuietUninstallString: `"${uninstaller}" /S`,
  })) {
    assert.equal(entry[name], value, `${name} in the list of installed apps`);
  }

  fs.mkdirSync(path.dirname(storage), { recursive: true });
  fs.writeFileSync(storage, 'quorvel_game_settings');

  // As Windows' list of installed apps runs it.
  assert.equal((await runWine([uninstaller, '/S']).ended).code, 0, 'the uninstaller\'s status');
  settleWine();
  assert.equal(fs.existsSync(installDir.unix), false, 'the install folder is gone');
  assert.equal(fs.existsSync(shortcut), false, 'the Start-menu entry is gone');
  assert.equal(regValues(UNINSTALL_KEY), null, 'the entry in the list of installed apps is gone');
  assert.equal(fs.readFileSync(storage, 'utf8'), 'quorvel_game_settings', 'the settings stay');
});

test('the installer says where to get the WebView2 Runtime when none recent enough is registered', async () => {
  // Wine's trace of message boxes shows their text.
  const env = { ...wineEnv, WINEDEBUG: '-all,+msgbox' };

  const pause = () => new Promise((resolve) => setTimeout(resolve, 200));

  // The first window the installer shows: its message, or its first page.
  async function firstWindow(run) {
    const deadline = Date.now() + DEADLINE_MS;
    for (;;) {
      const found = spawnSync('xdotool', ['search', '--onlyvisible', '--name', TITLE], {
        env,
        encoding: 'utf8',
      });
      if (found.stdout.trim()) return found.stdout.trim().split('\n')[0];
      if (run.child.exitCode !== null) {
        const status = run.child.exitCode;
        throw new Error(`the installer ended with status ${status} before showing a window: ${run.stderr()}`);
      }
      if (Date.now() > deadline) throw new Error(`no window named ${TITLE} within ${DEADLINE_MS / 1000} s`);
      await pause();
    }
  }

  // Cancels the message with Escape, again until the installer ends: a
  // message box just shown may not take keys yet.
  async function cancel(run, window) {
    const deadline = Date.now() + DEADLINE_MS;
    while (run.child.exitCode === null) {
      if (Date.now() > deadline) throw new Error(`the installer did not end on Escape within ${DEADLINE_MS / 1000} s`);
      spawnSync('xdotool', ['windowfocus', '--sync', window, 'key', 'Escape'], { env, timeout: DEADLINE_MS });
      await pause();
    }
    return (await run.ended).code;
  }

  const absent = /needs the Microsoft Edge WebView2 Runtime, which this computer does not have\./;
  const literal = (text) => text.replace(/[.()]/g, '\\$&');
  const tooOld = (found) =>
    new RegExp(literal(`Runtime 115.0.1901.177 or newer; this computer has ${found}`));
  const cases = [
    // [the versions registered per machine and per user, what the installer says (null: nothing)]
    [{}, absent],
    [{ user: '0.0.0.0' }, absent],
    [{ machine: '109.0.1518.78' }, tooOld('109.0.1518.78')],
    [{ user: '131.0.2903.112' }, null],
    [{ machine: '131.0.2903.112', user: '109.0.1518.78' }, null],
  ];
  for (const [registered, says] of cases) {
    const name = JSON.stringify(registered);
    for (const key of Object.values(WEBVIEW2_KEYS)) reg('delete', key, '/f');
    for (const [scope, found] of Object.entries(registered)) regSet(WEBVIEW2_KEYS[scope], 'pv', found);

    const run = runWine([installer], env);
    try {
      const window = await firstWindow(run).catch((error) => {
        throw new Error(`${name}: ${error.message}`);
      });
      // Wine logs a box before it shows it, but the log reaches this process
      // through a pipe read between polls: it may lag the window a little.
      const logged = () => run.stderr().match(/MSGBOX_OnInit L"(.*)"/g) || [];
      const logDeadline = Date.now() + DEADLINE_MS;
      await pause();
      while (says && logged().length === 0 && run.child.exitCode === null) {
        if (Date.now() > logDeadline) throw new Error(`${name}: no message in Wine's log within ${DEADLINE_MS / 1000} s`);
        await pause();
      }
      const messages = logged();
      if (!says) {
        assert.deepEqual(messages, [], `${name}: no message`);
        continue;
      }
      assert.equal(messages.length, 1, `${name}: one message`);
      assert.match(messages[0], says, name);
      assert.match(messages[0], /https:\/\/developer\.microsoft\.com\/microsoft-edge\/webview2\//, `${name}: the page`);
      assert.equal(await cancel(run, window), 2, `${name}: cancelled`);
      assert.equal(fs.existsSync(installDir.unix), false, `${name}: nothing installed`);
    } finally {
      if (run.child.exitCode === null) endInstaller();
      await run.ended.catch(() => {});
      for (const key of Object.values(WEBVIEW2_KEYS)) reg('delete', key, '/f');
    }
  }
});
