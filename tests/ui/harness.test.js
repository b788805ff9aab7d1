'use strict';
// The pages of the browser tests are kept warm from one test to the next; a
// page handed on must carry nothing of the test before it.
const { describe, test } = require('node:test');
const assert = require('node:assert/strict');
const { useBrowser } = require('../support/browser');
const { tap } = require('../support/table');

const session = useBrowser();

describe('a page handed from one test to the next', () => {
  let first;
  let handlerCalls = 0;

  test('is used: cards, stored values, a hover, a listener, a narrow window', async () => {
    first = await session.openPage({ viewport: { width: 500, height: 700 }, storage: { quorvel_show_ev: 'true' } });
    await tap(first, 'other', '5', '10');
    await first.evaluate(() => localStorage.setItem('left-behind', 'yes'));
    await first.mouse.move(100, 200);
    first.on('dialog', () => handlerCalls++);
    assert.ok(await first.evaluate(() => document.querySelectorAll(':hover').length > 0), 'something is under the mouse');
    assert.equal(await first.textContent('#cardsSeen'), '2');
  });

  test('comes back as a fresh start of the program', async () => {
    const page = await session.openPage();
    assert.equal(page, first, 'the warm page of the test before is reused');
    assert.deepEqual(page.viewportSize(), { width: 1180, height: 820 });
    const stored = await page.evaluate(() => Object.fromEntries(Object.entries(localStorage)));
    assert.equal(stored['left-behind'], undefined);
    assert.equal(stored.quorvel_show_ev, undefined);
    assert.equal(stored.cc_disclaimer_acknowledged, 'true');
    assert.equal(await page.textContent('#cardsSeen'), '0');
    const fresh = await session.openPage({ reducedMotion: 'no-preference' });
    assert.notEqual(fresh, page, 'a page of its own context');
    assert.deepEqual(await hovered(page), await hovered(fresh), 'the mouse where a new page has it');
    await page.evaluate(() => alert('dismissed by the harness'));
    assert.equal(handlerCalls, 0, 'no listener of the test before runs');
    assert.deepEqual(page.errors, []);
    assert.deepEqual(fresh.errors, []);
  });

  // The page the next test must not be handed: it ran on the fake clock.
  let onFakeClock = null;

  test('is not reused once its test ran it on the fake clock', async () => {
    const page = await session.openPage();
    const stopped = new Date('2030-01-01T00:00:00Z').getTime();
    await page.clock.install();
    await page.clock.pauseAt(stopped);
    await new Promise((resolve) => setTimeout(resolve, 50));
    assert.equal(await page.evaluate(() => Date.now()), stopped, 'the page\'s time stands still');
    onFakeClock = page;
  });

  test('so the next test gets a page of its own, on the real clock', async () => {
    assert.ok(onFakeClock, 'the test before ran its page on the fake clock');
    const page = await session.openPage();
    assert.notEqual(page, onFakeClock);
    assert.equal(onFakeClock.isClosed(), true);
    const before = await page.evaluate(() => Date.now());
    await new Promise((resolve) => setTimeout(resolve, 50));
    assert.ok((await page.evaluate(() => Date.now())) - before >= 50, 'time runs in the new page');
  });
});

function hovered(page) {
  return page.evaluate(() => [...document.querySelectorAll(':hover')].map((e) => e.tagName + (e.id ? '#' + e.id : '')));
}
