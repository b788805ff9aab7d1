'use strict';
// The main document as the browser receives it from the build: the engine
// documents load in their fixed order, each publishes its interface object,
// and the page runs under its Content-Security-Policy without a violation.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { useBrowser } = require('../support/browser');
const { ENGINE_ORDER, inlineScripts } = require('../support/documents');

const session = useBrowser();

const INTERFACES = {
  'strategy-engine': 'QuorvelStrategy',
  'count-engine': 'QuorvelCount',
  'advantage-engine': 'QuorvelAdvantage',
  'rule-engine': 'QuorvelRules',
  'training-engine': 'QuorvelTraining',
};

// Notes the order in which the engines publish their interfaces (`names`),
// that is, the order in which their scripts run. Runs in the page.
function watchEnginesRun(names) {
  window.enginesRun = [];
  for (const name of names) {
    Object.defineProperty(window, name, {
      configurable: true,
      set(value) {
        window.enginesRun.push(name);
        Object.defineProperty(window, name, { value, configurable: true, writable: true });
      },
    });
  }
}

test('the main document loads the five engines in order, then its controller', async () => {
  const page = await session.openPage({
    initScript: `(${watchEnginesRun})(${JSON.stringify(Object.values(INTERFACES))})`,
  });
  const loaded = await page.evaluate(() => ({
    engines: [...document.scripts].filter((s) => s.src).map((s) => new URL(s.src).pathname),
    // Deferred engines and the module script all run once the markup is
    // parsed, in document order: every engine precedes every inline script.
    lastEngine: [...document.scripts].findLastIndex((s) => s.src),
    firstInline: [...document.scripts].findIndex((s) => !s.src && s.type === 'module'),
    runAfterMarkup: [...document.scripts].every((s) => (s.src ? s.defer : s.type === 'module' || s.parentNode === document.head)),
    fetched: performance.getEntriesByType('resource').map((e) => new URL(e.name).pathname),
    run: window.enginesRun,
  }));
  const expected = ENGINE_ORDER.map((name) => `/${name}.js`);
  assert.deepEqual(loaded.engines, expected);
  assert.deepEqual(loaded.run, ENGINE_ORDER.map((name) => INTERFACES[name]), 'run in order');
  // The fetches go out together; the resource entries come in the order the
  // answers complete.
  assert.deepEqual([...loaded.fetched].sort(), [...expected].sort(), 'fetched once each, and nothing else');
  assert.ok(loaded.lastEngine < loaded.firstInline);
  assert.ok(loaded.runAfterMarkup, 'no script holds up the parser in the body: the first frame is drawn once, complete');
  assert.deepEqual(page.errors, []);
});

// What the body looks like to the first engine's script, when it publishes
// its interface: by then the whole markup is parsed.
function watchBodyAtFirstEngine() {
  Object.defineProperty(window, 'QuorvelStrategy', {
    configurable: true,
    set(value) {
      window.bodyAtFirstEngine = {
        starting: document.documentElement.hasAttribute('data-starting'),
        display: getComputedStyle(document.body).display,
        parsed: document.getElementById('startGameBtn') !== null,
      };
      Object.defineProperty(window, 'QuorvelStrategy', { value, configurable: true, writable: true });
    },
  });
}

test('the body is laid out once, when start-up has built what the first screen shows', async () => {
  const page = await session.openPage({ start: false, initScript: watchBodyAtFirstEngine });
  const seen = await page.evaluate(() => ({
    atFirstEngine: window.bodyAtFirstEngine,
    after: [document.documentElement.hasAttribute('data-starting'), getComputedStyle(document.body).display],
    notice: document.getElementById('disclaimerGate').getBoundingClientRect().height > 0,
  }));
  assert.deepEqual(seen, {
    atFirstEngine: { starting: true, display: 'none', parsed: true },
    after: [false, 'block'],
    notice: true,
  });
  assert.deepEqual(page.errors, []);
});

test('a start-up that fails half-way still shows what it built', async () => {
  const page = await session.openPage({
    start: false,
    ready: false,
    // The controller's first step, publishing the basic action, fails.
    initScript: () =>
      Object.defineProperty(window, 'QuorvelGetBasicAction', {
        set() {
          throw new Error('start-up broken on purpose');
        },
      }),
  });
  await page.waitForFunction(() => !document.documentElement.hasAttribute('data-starting'), null, { timeout: 15000 })
    .catch(() => assert.fail('the body stayed hidden after the start-up failed'));
  assert.equal(await page.evaluate(() => getComputedStyle(document.body).display), 'block');
  assert.deepEqual(page.errors.map((error) => error.message), ['start-up broken on purpose']);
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
  // The basic action itself: its record for a hard total and for a pair.
  const basic = await page.evaluate(() => [
    QuorvelGetBasicAction(['10', '6'], '10', 's17', true),
    QuorvelGetBasicAction(['8', '8'], 'A', 'enhc_s17', true),
  ]);
  assert.deepEqual(basic, [{ code: 'H', basis: 'hard', total: 16 }, { code: 'H', basis: 'pair', rank: '8' }]);
  assert.deepEqual(page.errors, []);
});

test('the page adds no global names of its own beyond the engines\' and the basic action', async () => {
  const page = await session.openPage({ storage: { quorvel_show_ev: 'true' } });
  // In use: cards, a split, the EV row's worker, the drill, every overlay.
  for (const [grid, card] of [['my', '8'], ['dealer', '6'], ['my', '8'], ['other', 'A']]) {
    await page.click(`#${grid}CardButtons .card-btn[data-card="${card}"]`);
  }
  await page.click('#splitBtn');
  await page.waitForFunction(() => !document.getElementById('evRow').classList.contains('ev-pending'), null, { timeout: 30000 })
    .catch((error) => {
      throw new Error(`the EV row did not get its values within 30 s: ${error.message}`);
    });
  for (const [open, close] of [['#helpToggle', '#closeHelpBtn'], ['#settingsToggle', '#closeSettingsBtn'], ['#resetBtn', '#startGameBtn'],
    ['#trainingBtn', '#trainingExitBtn']]) {
    await page.click(open);
    await page.click(close);
  }
  const ownNames = () => page.evaluate(() => Object.getOwnPropertyNames(window).sort());
  const inUse = await ownNames();
  // The same browser's window on an empty document of the same origin.
  await page.goto(`${session.url}/blank-between-tests`);
  const empty = new Set(await ownNames());
  assert.deepEqual(inUse.filter((name) => !empty.has(name)), [
    'QuorvelAdvantage', 'QuorvelCount', 'QuorvelGetBasicAction', 'QuorvelRules', 'QuorvelStrategy', 'QuorvelTraining',
  ]);
  assert.deepEqual(page.errors, []);
});

test('the page\'s own script is one function run at once; the head\'s only sets the start-up mark', () => {
  const scripts = inlineScripts();
  assert.deepEqual(scripts.map((script) => script.source), ['app/starting.js', 'app/boot.js']);
  assert.equal(scripts[0].code.trim(), 'document.documentElement.setAttribute("data-starting","");');
  // Minified: after the banner, a function called at once.
  assert.match(scripts[1].code, /^'use strict';\n\(\(\)=>\{[\s\S]*\}\)\(\);\n$/);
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

test('workers come only from blob: addresses, and keep the page\'s policy', async () => {
  const page = await session.openPage();
  const outcome = await page.evaluate(async () => {
    const violations = [];
    document.addEventListener('securitypolicyviolation', (e) => violations.push(`${e.effectiveDirective} ${e.blockedURI}`));
    const settle = (worker) => new Promise((resolve) => {
      worker.onmessage = (event) => resolve(event.data);
      worker.onerror = (event) => {
        event.preventDefault();
        resolve('error');
      };
      worker.postMessage(new URL('/advantage-engine.js', location.href).href);
    });

    let fromData;
    try {
      fromData = await settle(new Worker('data:text/javascript,onmessage=()=>postMessage("ran")'));
    } catch (error) {
      fromData = error.name;
    }

    // A worker made by the page from a blob: address runs; it may load the
    // engine from the origin, and nothing from anywhere else.
    const code = `onmessage = (event) => {
      const loads = [];
      for (const url of ['data:text/javascript,self.injected=1', event.data]) {
        try { importScripts(url); loads.push('loaded'); } catch (error) { loads.push('refused'); }
      }
      postMessage([loads, typeof self.injected, typeof self.QuorvelAdvantage]);
    };`;
    const address = URL.createObjectURL(new Blob([code], { type: 'text/javascript' }));
    const fromBlob = await settle(new Worker(address));
    await new Promise((resolve) => setTimeout(resolve, 0));
    return { fromData, fromBlob, violations };
  });
  assert.notEqual(outcome.fromData, 'ran', 'a worker from a data: address is refused');
  assert.deepEqual(outcome.fromBlob, [['refused', 'loaded'], 'undefined', 'object']);
  assert.ok(outcome.violations.some((v) => v.startsWith('worker-src data')), outcome.violations.join('; '));
});
