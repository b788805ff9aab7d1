'use strict';
// Reads the user-interface documents exactly as the build packs them: from the
// build tree's site folder (QUORVEL_SITE_DIR, default build/site); an engine
// document is evaluated as a classic script in a fresh context, the way the
// page evaluates it. (The page's own modules are imported by modules.js.)
const fs = require('node:fs');
const path = require('node:path');
const vm = require('node:vm');

const repoRoot = path.resolve(__dirname, '..', '..');

// Engine documents in the order the main document loads them.
const ENGINE_ORDER = [
  'strategy-engine',
  'count-engine',
  'advantage-engine',
  'rule-engine',
  'training-engine',
];

function siteDir() {
  const dir = process.env.QUORVEL_SITE_DIR || path.join(repoRoot, 'build', 'site');
  if (!fs.existsSync(path.join(dir, 'index.html'))) {
    throw new Error(`no built documents in ${dir}: build first (cmake --build build)`);
  }
  return dir;
}

function readDocument(name) {
  return fs.readFileSync(path.join(siteDir(), name), 'utf8');
}

function freshContext() {
  return vm.createContext({ console });
}

function evaluate(context, source, filename) {
  new vm.Script(source, { filename }).runInContext(context);
  return context;
}

// A fresh context holding one engine document.
function loadEngine(name, context = freshContext()) {
  return evaluate(context, readDocument(`${name}.js`), `${name}.js`);
}

// The inline scripts of the main document, in document order, as
// [{ source: 'app/x.js', code }]. The packer marks each with data-source.
function inlineScripts() {
  const html = readDocument('index.html');
  const scripts = [];
  const re = /<script data-source="([^"]+)">([\s\S]*?)<\/script>/g;
  let m;
  while ((m = re.exec(html)) !== null) scripts.push({ source: m[1], code: m[2] });
  return scripts;
}

// A file the build made on the way to the documents, by its path under the
// build tree's bundle folder (QUORVEL_BUILD_DIR, default build): the EV
// worker's script, which the page carries as text, is "ev-worker.txt".
function readBundle(name) {
  const buildDir = process.env.QUORVEL_BUILD_DIR || path.join(repoRoot, 'build');
  return fs.readFileSync(path.join(buildDir, 'generated', 'bundles', name), 'utf8');
}

module.exports = {
  ENGINE_ORDER,
  readBundle,
  repoRoot,
  siteDir,
  readDocument,
  loadEngine,
  inlineScripts,
};
