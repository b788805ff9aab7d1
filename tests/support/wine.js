'use strict';
// Wine sessions of the Windows tests. Every process of a prefix shares one
// desktop, made by the first process of a session on the display that process
// was given; a program started on another display while that session lingers
// (the server stays a few seconds after its last program) joins a desktop
// whose display is gone, and ends before it shows anything. Each test file
// therefore starts on a settled prefix and leaves it settled.
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');

// Debian's wine64 keeps its server beside the loader.
function wineserverBeside(wine) {
  return (
    ['wineserver64', 'wineserver']
      .map((name) => path.join(path.dirname(wine), name))
      .find((file) => fs.existsSync(file)) || 'wineserver'
  );
}

// Waits until every process of the prefix named by `env` has ended; fails
// after `deadlineMs`, saying what it waited for.
function waitForWine(wine, env, deadlineMs) {
  try {
    execFileSync(wineserverBeside(wine), ['--wait'], { env, timeout: deadlineMs, stdio: 'ignore' });
  } catch (error) {
    throw new Error(`the Wine prefix ${env.WINEPREFIX || '(default)'} did not settle within ${deadlineMs / 1000} s: ${error.message}`);
  }
}

module.exports = { waitForWine };
