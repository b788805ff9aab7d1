'use strict';
// Browser test support: serves the built site folder on loopback and drives
// Debian's Chromium through playwright-core. Every page gets a fresh browser
// context (its own storage), so no test sees another's stored values.
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const { chromium } = require('playwright-core');
const { siteDir } = require('./documents');

const CHROMIUM = process.env.QUORVEL_CHROMIUM || '/usr/bin/chromium';

const MEDIA_TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
};

// Serves exactly the files of the site folder; anything else is a 404, so a
// document that asks for something unpacked fails loudly in the tests.
// `headers` are added to every answer.
function startSiteServer(dir = siteDir(), headers = {}) {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
    const file = path.join(dir, name);
    if (path.dirname(file) !== dir || !fs.existsSync(file)) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': MEDIA_TYPES[path.extname(file)] || 'application/octet-stream', ...headers });
    res.end(fs.readFileSync(file));
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      resolve({ url: `http://127.0.0.1:${port}`, close: () => new Promise((r) => server.close(r)) });
    });
  });
}

function launchBrowser() {
  return chromium.launch({
    executablePath: CHROMIUM,
    headless: true,
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
  });
}

// One browser and one site server for a whole test file:
//   const session = useBrowser();            // at the top of the file
//   const page = await session.openPage();   // inside a test: fresh context
// Every page a test opens is closed when that test ends, so no page keeps its
// timers and animations running behind later tests. Page errors fail the test
// that opened the page (collected in page.errors).
//
// openPage options:
//   start: true (default) — the notice is already accepted and "Start Game" is
//     pressed with the start screen's stored values, so the main view is in
//     use; false — the page is left as the user first sees it.
//   storage: { key: text } — values in the page's storage before its first
//     load (put there by a script in the page, never through browser files).
//   initScript: a function run in the page before any of its own scripts.
function useBrowser({ before, after, afterEach } = require('node:test')) {
  let browser;
  let site;
  let open = [];
  const closeOpen = async () => {
    const contexts = open;
    open = [];
    for (const context of contexts) await context.close().catch(() => {});
  };
  before(async () => {
    site = await startSiteServer();
    browser = await launchBrowser();
  });
  afterEach(closeOpen);
  after(async () => {
    await closeOpen();
    if (browser) await browser.close();
    if (site) await site.close();
  });
  return {
    get url() {
      return site.url;
    },
    async openPage({
      path: pagePath = '/index.html',
      viewport = { width: 1180, height: 820 },
      reducedMotion,
      start = true,
      storage = {},
      initScript,
    } = {}) {
      const context = await browser.newContext({ viewport, reducedMotion });
      open.push(context);
      const seeded = start ? { cc_disclaimer_acknowledged: 'true', ...storage } : storage;
      if (Object.keys(seeded).length > 0) await context.addInitScript(seedStorage, seeded);
      if (initScript) await context.addInitScript(initScript);
      const page = await context.newPage();
      page.errors = [];
      page.on('pageerror', (error) => page.errors.push(error));
      page.on('console', (msg) => {
        if (msg.type() === 'error') page.errors.push(new Error(msg.text()));
      });
      await page.goto(site.url + pagePath);
      await waitForReady(page);
      if (start) await page.click('#startGameBtn');
      return page;
    },
  };
}

// Runs in the page before its scripts, on its first load only: a reload in the
// same test sees what the page itself stored meanwhile.
function seedStorage(values) {
  if (sessionStorage.getItem('quorvel-test-seeded')) return;
  sessionStorage.setItem('quorvel-test-seeded', '1');
  for (const [key, value] of Object.entries(values)) localStorage.setItem(key, value);
}

function waitForReady(page, timeout = 15000) {
  return page
    .waitForFunction(() => document.documentElement.dataset.ready === 'true', null, { timeout })
    .catch((error) => {
      throw new Error(`page did not finish its start-up within ${timeout} ms: ${error.message}`);
    });
}

module.exports = { startSiteServer, launchBrowser, useBrowser, waitForReady };
