'use strict';
// Browser test support: serves the built site folder on loopback and drives
// Debian's Chromium through playwright-core. Every page a test opens starts
// with empty storage, so no test sees another's stored values.
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const { chromium } = require('playwright-core');
const { siteDir } = require('./documents');

const BLANK_PATH = '/blank-between-tests';
const CHROMIUM = process.env.QUORVEL_CHROMIUM || '/usr/bin/chromium';

const MEDIA_TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
};

// Serves exactly the files of the site folder; anything else is a 404, so a
// document that asks for something unpacked fails loudly in the tests. The one
// exception is an empty document at BLANK_PATH, where a page waits between
// tests.
// `headers` are added to every answer.
function startSiteServer(dir = siteDir(), headers = {}) {
  const server = http.createServer((req, res) => {
    if (req.url === BLANK_PATH) {
      res.writeHead(200, { 'Content-Type': MEDIA_TYPES['.html'], ...headers }).end('<!DOCTYPE html><title></title><link rel="icon" href="data:,">');
      return;
    }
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
//   const page = await session.openPage();   // inside a test
// Every page a test opens is let go when that test ends, so no page keeps its
// timers and animations running behind later tests. Page errors fail the test
// that opened the page (collected in page.errors).
//
// A page let go is kept warm for the next test of the file: it leaves the
// app's document for an empty one of the same origin, its storage is cleared
// there, and the next test loads the app afresh into it. Starting a browser
// context and its page process is most of what a test used to spend; a
// navigation is a fraction of it. A page is not kept when its test ran it on
// the fake clock (the clock stays installed in its context), asked for an
// init script or for reduced motion (both stay with the context), or closed
// it; such pages are closed with their context.
//
// openPage options:
//   start: true (default) — the notice is already accepted and "Start Game" is
//     pressed with the start screen's stored values, so the main view is in
//     use; false — the page is left as the user first sees it.
//   storage: { key: text } — values in the page's storage before its first
//     load (put there by a script in the page, never through browser files).
//   initScript: a function, or a script's text, run in the page before any of
//     its own scripts.
//   ready: true (default) — wait for the page's start-up to complete; false —
//     return once the page has loaded (implies start: false).
//   viewport, reducedMotion, path: as their names say.
const DEFAULT_VIEWPORT = { width: 1180, height: 820 };
const RECYCLE_TIMEOUT = 10000;

function useBrowser({ before, after, afterEach } = require('node:test')) {
  let browser;
  let site;
  let inUse = [];
  let idle = [];

  const watchErrors = (page) => {
    page.errors = [];
    page.on('pageerror', (error) => page.errors.push(error));
    page.on('console', (msg) => {
      if (msg.type() === 'error') page.errors.push(new Error(msg.text()));
    });
  };

  const newEntry = async (contextOptions, keepable) => {
    const context = await browser.newContext(contextOptions);
    const page = await context.newPage();
    const entry = { context, page, keepable };
    // The fake clock belongs to the context and cannot be taken out again.
    const clock = page.clock;
    Object.defineProperty(page, 'clock', {
      get() {
        entry.keepable = false;
        return clock;
      },
    });
    watchErrors(page);
    return entry;
  };

  // Takes the page back to an empty document of the origin with nothing
  // stored, and no listener or route of the test that used it.
  const recycle = async (entry) => {
    const { page } = entry;
    await page.removeAllListeners();
    await page.unrouteAll({ behavior: 'ignoreErrors' });
    watchErrors(page);
    page.setDefaultTimeout(RECYCLE_TIMEOUT);
    await page.goto(site.url + BLANK_PATH);
    await page.evaluate(() => {
      localStorage.clear();
      sessionStorage.clear();
    });
    await page.mouse.move(-1, -1);
    page.setDefaultTimeout(30000);
  };

  const releaseAll = async () => {
    const entries = inUse;
    inUse = [];
    for (const entry of entries) {
      if (entry.keepable && !entry.page.isClosed() && idle.length < 2) {
        try {
          await recycle(entry);
          idle.push(entry);
          continue;
        } catch {
          // Not fit for another test: closed below.
        }
      }
      await entry.context.close().catch(() => {});
    }
  };

  before(async () => {
    site = await startSiteServer();
    browser = await launchBrowser();
  });
  afterEach(releaseAll);
  after(async () => {
    await releaseAll();
    for (const entry of idle) await entry.context.close().catch(() => {});
    idle = [];
    if (browser) await browser.close();
    if (site) await site.close();
  });
  return {
    get url() {
      return site.url;
    },
    async openPage({
      path: pagePath = '/index.html',
      viewport = DEFAULT_VIEWPORT,
      reducedMotion,
      start = true,
      storage = {},
      initScript,
      ready = true,
    } = {}) {
      const seeded = start ? { cc_disclaimer_acknowledged: 'true', ...storage } : storage;
      let page;
      if (initScript || reducedMotion) {
        const entry = await newEntry({ viewport, reducedMotion }, false);
        inUse.push(entry);
        if (Object.keys(seeded).length > 0) await entry.context.addInitScript(seedStorage, seeded);
        if (initScript) await entry.context.addInitScript(initScript);
        page = entry.page;
      } else {
        const entry = idle.pop() || (await newEntry({ viewport: DEFAULT_VIEWPORT }, true));
        inUse.push(entry);
        page = entry.page;
        const size = page.viewportSize();
        if (size.width !== viewport.width || size.height !== viewport.height) await page.setViewportSize(viewport);
        if (page.url() !== site.url + BLANK_PATH) await page.goto(site.url + BLANK_PATH);
        await page.evaluate((values) => {
          localStorage.clear();
          sessionStorage.clear();
          for (const [key, value] of Object.entries(values)) localStorage.setItem(key, value);
        }, seeded);
      }
      await page.goto(site.url + pagePath);
      if (!ready) return page;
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
