'use strict';
// The page's ES modules for node's tests, imported straight from
// frontend/app/. The page loads the five engine documents before its own
// script, and its modules read them from the global scope; so the engines as
// the build ships them (the site folder) are evaluated into this process's
// global scope first, once.
const path = require('node:path');
const vm = require('node:vm');
const { pathToFileURL } = require('node:url');
const { ENGINE_ORDER, readDocument, repoRoot } = require('./documents');

const APP_DIR = path.join(repoRoot, 'frontend', 'app');

let enginesLoaded = false;

function loadEnginesGlobally() {
  if (enginesLoaded) return;
  for (const name of ENGINE_ORDER) vm.runInThisContext(readDocument(`${name}.js`), { filename: `${name}.js` });
  enginesLoaded = true;
}

// The module frontend/app/<name>, as a promise of its exports.
function importApp(name) {
  loadEnginesGlobally();
  return import(pathToFileURL(path.join(APP_DIR, name)).href);
}

// A new instance of frontend/app/<name>, with state of its own: a module
// keeps its state for as long as the process imports it from one address, so
// each call asks for it at an address of its own. The modules it imports are
// the shared ones.
let instances = 0;
function importFresh(name) {
  loadEnginesGlobally();
  instances += 1;
  return import(`${pathToFileURL(path.join(APP_DIR, name)).href}?instance=${instances}`);
}

module.exports = { APP_DIR, importApp, importFresh };
