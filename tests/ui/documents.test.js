'use strict';
// The main document as the browser receives it from the build: the engine
// documents load in their fixed order, each publishes its interface object,
// and the page runs under its Content-Security-Policy without a violation.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { useBrowser } = require('../support/browser');
const { ENGINE_ORDER } = require('../support/documents');

const session = useBrowser();

const INTERFACES = {
  'strategy-engine': 'QuorvelStrategy',
  'count-engine': 'QuorvelCount',
  'advantage-engine': 'QuorvelAdvantage',
  'rule-engine': 'QuorvelRules',
  'training-engine': 'QuorvelTraining',
};

test('the main document loads the five engines in order, then its controller', async () => {
  const page = await session.openPage();
  const loaded = await page.evaluate(() => ({
    engines: [...document.scripts].filter((s) => s.src).map((s) => new URL(s.src).pathname),
    // Classic scripts run in document order: every engine precedes every inline script.
    lastEngine: [...document.scripts].findLastIndex((s) => s.src),
    firstInline: [...document.scripts].findIndex((s) => !s.src),
    fetched: performance.getEntriesByType('resource').map((e) => new URL(e.name).pathname),
  }));
  const expected = ENGINE_ORDER.map((name) => `/${name}.js`);
  assert.deepEqual(loaded.engines, expected);
  assert.deepEqual(loaded.fetched, expected, 'fetched once each, in order, and nothing else');
  assert.ok(loaded.lastEngine < loaded.firstInline);
  assert.deepEqual(page.errors, []);
});

test('each engine publishes its one interface object, frozen; the controller publishes the basic action', async () => {
  const page = await session.openPage();
  for (const name of ENGINE_ORDER) {
    const published = await page.evaluate((global) => {
      const value = window[global];
      return value === undefined ? null : { type: typeof value, frozen: Object.isFrozen(value) };
    }, INTERFACES[name]);
    assert.deepEqual(published, { type: 'object', frozen: true }, `${name} publishes ${INTERFACES[name]}`);
  }
  assert.equal(await page.evaluate(() => typeof window.QuorvelGetBasicAction), 'function');
  assert.deepEqual(page.errors, []);
});

test('inline code runs only by its hashes: injected script and eval are refused', async () => {
  const page = await session.openPage();
  const outcome = await page.evaluate(async () => {
    const violation = new Promise((resolve) =>
      document.addEventListener('securitypolicyviolation', (e) => resolve(e.effectiveDirective), { once: true }),
    );
    const script = document.createElement('script');
    script.textContent = 'window.__injected = true;';
    document.body.appendChild(script);
    return { directive: await violation, injected: window.__injected === true };
  });
  assert.deepEqual(outcome, { directive: 'script-src-elem', injected: false });

  // Eval is tried from the page's own event task: script evaluated by the
  // automation protocol itself is exempt from the policy.
  await page.evaluate(() =>
    document.body.addEventListener(
      'click',
      () => {
        try {
          window.eval('1');
          window.__evalOutcome = 'ran';
        } catch (error) {
          window.__evalOutcome = error.name;
        }
      },
      { once: true },
    ),
  );
  await page.mouse.click(2, 2);
  assert.equal(await page.evaluate(() => window.__evalOutcome), 'EvalError');
});
