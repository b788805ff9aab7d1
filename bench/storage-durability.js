'use strict';
// How long after a settings change the stored value survives a hard kill.
// For each delay, a fresh installation is started, the deck count is changed
// through its control, and after the delay the program is killed with SIGKILL:
// either the host process alone (its web-view helpers then see it gone) or the
// whole process tree at once (as a crash of the session would). The next run
// reports whether the change is there. A measurement, not a test.
//   node bench/storage-durability.js [trials per case]
const { execFileSync } = require('node:child_process');
const { startDisplay, makeUserFolders, startHost } = require('../tests/support/window');

const trials = Number(process.argv[2] || 5);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function childrenOf(pid) {
  try {
    return execFileSync('pgrep', ['-P', String(pid)], { encoding: 'utf8' }).trim().split('\n').filter(Boolean).map(Number);
  } catch {
    return [];
  }
}

async function trial(display, how, delay, deckCount) {
  const folders = makeUserFolders();
  try {
    const host = startHost(display, folders);
    await host.painted;
    await host.until('document.documentElement.dataset.ready === "true"');
    await host.evaluate(`['disclaimerCheckbox', 'disclaimerAgreeBtn', 'startGameBtn']
      .forEach((id) => document.getElementById(id).click()), true`);
    const helpers = childrenOf(host.child.pid);
    await host.evaluate(`(() => { const c = document.getElementById('numDecks'); c.value = '${deckCount}';
      c.dispatchEvent(new Event('change')); return true; })()`);
    await sleep(delay);
    if (how === 'tree') {
      for (const pid of helpers) {
        try {
          process.kill(pid, 'SIGKILL');
        } catch {
          // already gone
        }
      }
    }
    await host.kill();
    const next = startHost(display, folders);
    await next.painted;
    const text = await next.evaluate(`localStorage.getItem('quorvel_game_settings')`);
    await next.close();
    return text !== null && JSON.parse(text).numDecks === deckCount;
  } finally {
    folders.remove();
  }
}

async function main() {
  const display = await startDisplay();
  try {
    console.log(`kill          delay   change kept (of ${trials})`);
    for (const how of ['host', 'tree']) {
      for (const delay of [0, 250, 500, 750, 1000]) {
        let kept = 0;
        for (let i = 0; i < trials; i++) if (await trial(display, how, delay, i % 2 === 0 ? 2 : 4)) kept++;
        console.log(`${how === 'host' ? 'host only ' : 'whole tree'}  ${String(delay).padStart(5)} ms  ${kept}`);
      }
    }
  } finally {
    await display.stop();
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
