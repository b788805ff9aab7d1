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
//   const page = await session.openPage();   // inside a test: fresh context, main document loaded
// Page errors fail the test that opened the page (collected in page.errors).
function useBrowser({ before, after } = require('node:test')) {
  let browser;
  let site;
  const contexts = [];
  before(async () => {
    site = await startSiteServer();
    browser = await launchBrowser();
  });
  after(async () => {
    for (const context of contexts) await context.close().catch(() => {});
    if (browser) await browser.close();
    if (site) await site.close();
  });
  return {
    get url() {
      return site.url;
    },
    async openPage({ path: pagePath = '/index.html', viewport = { width: 1180, height: 820 }, reducedMotion } = {}) {
      const context = await browser.newContext({ viewport, reducedMotion });
      contexts.push(context);
      const page = await context.newPage();
      page.errors = [];
      page.on('pageerror', (error) => page.errors.push(error));
      page.on('console', (msg) => {
        if (msg.type() === 'error') page.errors.push(new Error(msg.text()));
      });
      await page.goto(site.url + pagePath);
      await page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
      return page;
    },
  };
}

module.exports = { startSiteServer, launchBrowser, useBrowser };
