'use strict';
// The EV row's decisions as plain functions of the controller that ships:
// which options are open, what the worker is asked, what it computes (and
// under which dealer conditioning), the text forms, the best option and the
// line that says where it differs from the Suggested Play, and the channel
// that drops answers a later tap has made stale.
const { before, describe, test } = require('node:test');
const assert = require('node:assert/strict');
const vm = require('node:vm');
const { loadEngine, readBundle, readDocument } = require('../support/documents');
const { importApp } = require('../support/modules');

let evOpenOptions, evRequestFor, evRequestKey, formatEvPercent, bestEvOption, evDisagreementText, evRowView;
let computeExactEVs, createEvChannel, evWorkerScript, isStoredTrue;
before(async () => {
  ({ evOpenOptions, evRequestFor, evRequestKey, formatEvPercent, bestEvOption, evDisagreementText, evRowView } =
    await importApp('ev-figures.js'));
  ({ computeExactEVs } = await importApp('ev-compute.js'));
  ({ createEvChannel, evWorkerScript } = await importApp('ev-channel.js'));
  ({ isStoredTrue } = await importApp('storage.js'));
});
const engine = () => globalThis.QuorvelAdvantage;
const cardOrder = ['2', '3', '4', '5', '6', '7', '8', '9', '10', 'A'];

// Values that went through a worker's messages come from another realm:
// compare as plain JSON values.
const plain = (value) => JSON.parse(JSON.stringify(value));
const MINUS = '\u2212';

function tallies(cards) {
  const counts = {};
  for (const card of cardOrder) counts[card] = 0;
  for (const card of cards) counts[card] += 1;
  return counts;
}

// A session record as the tracker holds it, with every card of the hands
// (and any others seen) in the tallies.
function session({ hands = [[]], active = 0, dealer = [], others = [], numDecks = 8, ruleset = 's17', das = true }) {
  return {
    myHands: hands,
    activeHandIndex: active,
    dealerHand: dealer,
    rankCounts: tallies([...hands.flat(), ...dealer, ...others]),
    numDecks,
    ruleset,
    dasAllowed: das,
  };
}

const OPEN_ALL = { stand: true, hit: true, double: true, split: true };

describe('options open to the hand', () => {
  // [situation, session fields, open options (null: nothing to value)]
  const cases = [
    ['two cards, one hand', { hands: [['10', '6']], dealer: ['10'] }, { stand: true, hit: true, double: true, split: false }],
    ['a pair, one hand', { hands: [['8', '8']], dealer: ['10'] }, OPEN_ALL],
    ['a pair of tens', { hands: [['10', '10']], dealer: ['6'] }, OPEN_ALL],
    ['three cards', { hands: [['9', '4', '3']], dealer: ['10'] }, { stand: true, hit: true, double: false, split: false }],
    ['three equal cards', { hands: [['4', '4', '4']], dealer: ['10'] }, { stand: true, hit: true, double: false, split: false }],
    ['a busted hand: nothing to value', { hands: [['8', '8', '8']], dealer: ['10'] }, null],
    ['a busted split hand', { hands: [['8', '6', '10'], ['8']], dealer: ['6'] }, null],
    ['a split hand, DAS on', { hands: [['8', '3'], ['8']], dealer: ['6'] }, { stand: true, hit: true, double: true, split: false }],
    ['a split hand, DAS off', { hands: [['8', '3'], ['8']], dealer: ['6'], das: false }, { stand: true, hit: true, double: false, split: false }],
    ['the second split hand, DAS off', { hands: [['8'], ['8', '3']], active: 1, dealer: ['6'], das: false },
      { stand: true, hit: true, double: false, split: false }],
    ['a new pair in a split hand: no second split', { hands: [['8', '8'], ['8']], dealer: ['10'] },
      { stand: true, hit: true, double: true, split: false }],
    ['a split hand of three cards', { hands: [['8', '2', '3'], ['8']], dealer: ['6'] }, { stand: true, hit: true, double: false, split: false }],
    ['no up-card', { hands: [['10', '6']] }, null],
    ['one card', { hands: [['10']], dealer: ['10'] }, null],
    ['no cards', { hands: [[]], dealer: ['10'] }, null],
    ['just split, one card each', { hands: [['8'], ['8']], dealer: ['10'] }, null],
  ];
  for (const [name, fields, expected] of cases) {
    test(name, () => {
      assert.deepEqual(plain(evOpenOptions(session(fields))), expected);
    });
  }
});

describe('the request for a position', () => {
  test('holds copies of the active hand, the up-card, the tallies and the rules', () => {
    const table = session({ hands: [['8'], ['8', '3']], active: 1, dealer: ['6', '10', '5'], others: ['2', '2'], numDecks: 6, ruleset: 'h17', das: false });
    const request = evRequestFor(table);
    assert.deepEqual(plain(request), {
      hand: ['8', '3'],
      upcard: '6',
      numDecks: 6,
      rankCounts: { 2: 2, 3: 1, 4: 0, 5: 1, 6: 1, 7: 0, 8: 2, 9: 0, 10: 1, A: 0 },
      ruleset: 'h17',
      dasAllowed: false,
      open: { stand: true, hit: true, double: false, split: false },
    });
    const key = evRequestKey(request);
    table.myHands[1].push('4');
    table.rankCounts['4'] += 1;
    assert.deepEqual(plain(request.hand), ['8', '3'], 'a later tap does not reach the request');
    assert.equal(request.rankCounts['4'], 0);
    assert.notEqual(evRequestKey(evRequestFor(table)), key);
  });

  test('positions that differ in anything valued have different keys; the same position the same key', () => {
    const base = { hands: [['10', '6']], dealer: ['10'] };
    const key = (fields) => evRequestKey(evRequestFor(session({ ...base, ...fields })));
    const same = key({});
    assert.equal(key({}), same);
    assert.equal(key({ dealer: ['10'] }), same);
    for (const change of [{ others: ['5'] }, { dealer: ['9'] }, { hands: [['6', '10']] }, { numDecks: 6 },
      { ruleset: 'h17' }, { das: false }]) {
      assert.notEqual(key(change), same, JSON.stringify(change));
    }
    assert.equal(evRequestFor(session({ hands: [['10', '6']] })), null);
  });
});

describe('values in percent of the bet', () => {
  // [expected value, text]
  const cases = [
    [-0.5408, `${MINUS}54.1 %`],
    [-0.54, `${MINUS}54.0 %`],
    [0.1234, '+12.3 %'],
    [1.5, '+150.0 %'],
    [-1, `${MINUS}100.0 %`],
    [-2, `${MINUS}200.0 %`],
    [0.00049, '0.0 %'],
    [-0.00049, '0.0 %'],
    [0, '0.0 %'],
    [-0, '0.0 %'],
    [0.00051, '+0.1 %'],
    [-0.00051, `${MINUS}0.1 %`],
    [-0.12345, `${MINUS}12.3 %`],
    [0.9996, '+100.0 %'],
  ];
  for (const [ev, text] of cases) {
    test(`${ev} reads "${text}"`, () => {
      assert.equal(formatEvPercent(ev), text);
    });
  }

  test('the minus sign is U+2212, never a hyphen', () => {
    assert.equal(formatEvPercent(-0.25).codePointAt(0), 0x2212);
    assert.ok(!formatEvPercent(-0.25).includes('-'));
  });
});

describe('best option and the line that disagrees with the Suggested Play', () => {
  const values = (stand, hit, double = null, split = null) => ({ stand, hit, double, split });
  // [values, Suggested Play, best, line]
  const cases = [
    [values(-0.5408, -0.5358, -1.0716), 'Stand', 'hit', 'Exact EV favours Hit by 0.5 %'],
    [values(-0.5408, -0.5358, -1.0716), 'Hit', 'hit', ''],
    [values(-0.5378, -0.5363, -1.0726, -0.485), 'Split', 'split', ''],
    [values(-0.5378, -0.5363, -1.0726, -0.485), 'Hit', 'split', 'Exact EV favours Split by 5.1 %'],
    [values(-0.1486, 0.296, 0.5921, 0.1326), 'Hit', 'double', 'Exact EV favours Double by 29.6 %'],
    [values(0.7031, -0.8526, -1.7052, 0.6607), 'Split', 'stand', 'Exact EV favours Stand by 4.2 %'],
    [values(0.1, 0.1004), 'Stand', 'hit', 'Exact EV favours Hit by less than 0.1 %'],
    [values(0.1, 0.1006), 'Stand', 'hit', 'Exact EV favours Hit by 0.1 %'],
    // The margin is that of the figures shown: −54.1 % against −54.0 %.
    [values(-0.5414, -0.5397), 'Stand', 'hit', 'Exact EV favours Hit by 0.1 %'],
    [values(-0.0004, 0.0004), 'Stand', 'hit', 'Exact EV favours Hit by less than 0.1 %'],
    // A tie goes to the Suggested Play, then to the first in the row.
    [values(-1, -1), 'Hit', 'hit', ''],
    [values(-1, -1), 'Stand', 'stand', ''],
    // The suggested option is open but the engine could not value it (a shoe
    // too short to split): no value to measure by.
    [values(-0.2, 0.1, -0.4, null), 'Split', 'hit', 'Exact EV favours Hit'],
    // Only what was valued counts.
    [values(-0.3, null, null, null), 'Hit', 'stand', 'Exact EV favours Stand'],
    [values(null, null), 'Hit', null, ''],
  ];
  for (const [record, suggestion, best, line] of cases) {
    test(`${JSON.stringify(record)} against ${suggestion}`, () => {
      assert.equal(bestEvOption(record, suggestion), best);
      assert.equal(evDisagreementText(record, best, suggestion), line);
    });
  }
});

describe('what the row shows', () => {
  const open = { stand: true, hit: true, double: true, split: false };
  const entries = (view) => plain(view.entries).map((e) => `${e.id} ${e.name} ${e.value}${e.best ? ' *' : ''}`);

  test('values of the open options, "—" for the others, the best marked, the line', () => {
    const view = evRowView(open, { stand: -0.5408, hit: -0.5358, double: -1.0716, split: null }, null, 'Stand');
    assert.deepEqual(entries(view), [
      `evStand Stand ${MINUS}54.1 %`, `evHit Hit ${MINUS}53.6 % *`, `evDouble Double ${MINUS}107.2 %`, 'evSplit Split \u2014',
    ]);
    assert.equal(view.verdict, 'Exact EV favours Hit by 0.5 %');
    assert.equal(view.pending, false);
  });

  test('pending: the values shown before, dimmed, with no mark and no line; "…" where there were none', () => {
    const previous = { stand: -0.2, hit: 0.1, double: null, split: null };
    const view = evRowView({ stand: true, hit: true, double: true, split: true }, null, previous, 'Stand');
    assert.deepEqual(entries(view), [
      `evStand Stand ${MINUS}20.0 %`, 'evHit Hit +10.0 %', 'evDouble Double \u2026', 'evSplit Split \u2026',
    ]);
    assert.equal(view.pending, true);
    assert.equal(view.verdict, '');
    const first = evRowView(open, null, null, 'Stand');
    assert.deepEqual(plain(first.entries).map((e) => e.value), ['\u2026', '\u2026', '\u2026', '\u2014']);
  });

  test('nothing to value, or nothing the engine could value: every entry "—" and nothing else', () => {
    for (const view of [
      evRowView(null, null, { stand: 0.5, hit: 0.1, double: 0.2, split: null }, 'Stand'),
      evRowView(OPEN_ALL, { stand: null, hit: null, double: null, split: null }, null, 'Hit'),
    ]) {
      assert.deepEqual(plain(view.entries).map((e) => [e.value, e.best]), [
        ['\u2014', false], ['\u2014', false], ['\u2014', false], ['\u2014', false],
      ]);
      assert.equal(view.verdict, '');
      assert.equal(view.pending, false);
    }
  });

  test('the stored switch is on only for the text "true"', () => {
    assert.deepEqual(['true', 'false', 'TRUE', '1', '', null].map(isStoredTrue), [true, false, false, false, false, false]);
  });
});

// The values a request should give, worked out here with a separate engine
// (its own hit-value cache), from the same shoe and the given dealer record.
const referenceEngine = loadEngine('advantage-engine').QuorvelAdvantage;
function reference(request, blackjackChecked) {
  const shoe = referenceEngine.remainingShoe(request.numDecks, request.rankCounts);
  const rules = referenceEngine.getGameRules(request);
  rules.blackjackCheckedNoBJ = blackjackChecked;
  const dealer = referenceEngine.dealerOutcomesFromUpcard(request.upcard, shoe, rules);
  return {
    stand: referenceEngine.standEV(request.hand, dealer, rules),
    hit: referenceEngine.hitEV(request.hand, shoe, dealer, rules),
    double: referenceEngine.doubleEV(request.hand, shoe, dealer, rules),
  };
}

function requestFor(hand, upcard, { ruleset = 's17', numDecks = 8, das = true, others = [], open = OPEN_ALL } = {}) {
  return { hand, upcard, numDecks, rankCounts: tallies([...hand, upcard, ...others]), ruleset, dasAllowed: das, open };
}

describe('dealer conditioning', () => {
  // Where the dealer has a hole card, a ten or an ace up has been checked for
  // blackjack before the player acts; without a hole card nothing is known.
  // [ruleset, up-card, checked]
  const cases = [
    ['s17', '10', true],
    ['s17', 'A', true],
    ['h17', '10', true],
    ['h17', 'A', true],
    ['enhc_s17', '10', false],
    ['enhc_s17', 'A', false],
    ['enhc_h17', '10', false],
    ['enhc_h17', 'A', false],
    ['s17', '6', false],
  ];
  for (const [ruleset, upcard, checked] of cases) {
    test(`${ruleset}, ${upcard} up: ${checked ? 'after the check for blackjack' : 'unconditioned'}`, () => {
      const request = requestFor(['10', '6'], upcard, { ruleset, numDecks: 1, others: ['5', '9', 'A', '10'], open: { stand: true, hit: true, double: true } });
      const values = computeExactEVs(engine(), request);
      const expected = reference(request, checked);
      assert.deepEqual(plain(values), { ...expected, split: null });
      if (upcard !== '6' && checked) {
        // The other conditioning gives other values: the case tells them apart.
        const other = reference(request, false);
        assert.notEqual(values.stand, other.stand);
      }
    });
  }

  test('a ten up under a peek ruleset: standing on 16 loses less than against an unchecked ten', () => {
    const request = requestFor(['10', '6'], '10', { open: { stand: true } });
    const checked = computeExactEVs(engine(), request).stand;
    const unchecked = reference(request, false).stand;
    assert.ok(checked > unchecked, `${checked} > ${unchecked}`);
    assert.equal(formatEvPercent(checked), `${MINUS}54.1 %`);
  });
});

describe('exact values', () => {
  test('only the options asked for are valued', () => {
    const values = computeExactEVs(engine(), requestFor(['10', '6'], '9', { open: { stand: true, hit: true } }));
    assert.equal(typeof values.stand, 'number');
    assert.equal(typeof values.hit, 'number');
    assert.equal(values.double, null);
    assert.equal(values.split, null);
  });

  // Full 8-deck shoes under S17: the best option agrees with basic strategy
  // for these clear cases, the splits with and without doubling after a split.
  // [pair, up-card, DAS, best]
  const cases = [
    [['8', '8'], '10', true, 'split'],
    [['A', 'A'], '10', true, 'split'],
    [['9', '9'], '9', true, 'split'],
    [['9', '9'], '7', true, 'stand'],
    [['10', '10'], '6', true, 'stand'],
    [['5', '5'], '6', true, 'double'],
    [['7', '7'], '8', true, 'hit'],
    [['2', '2'], '2', true, 'split'],
    [['2', '2'], '2', false, 'hit'],
    [['3', '3'], '3', true, 'split'],
    [['3', '3'], '3', false, 'hit'],
    [['4', '4'], '5', true, 'split'],
    [['4', '4'], '5', false, 'hit'],
    [['6', '6'], '2', true, 'split'],
    [['6', '6'], '2', false, 'hit'],
  ];
  for (const [pair, upcard, das, best] of cases) {
    test(`${pair.join(',')} against ${upcard}, ${das ? 'DAS' : 'no DAS'}: ${best}`, () => {
      const values = computeExactEVs(engine(), requestFor(pair, upcard, { das }));
      assert.equal(bestEvOption(values, ''), best, JSON.stringify(values));
    });
  }

  test('a split is valued hand by hand, each played at its best, doubling only with DAS', () => {
    const request = requestFor(['4', '4'], '5', { numDecks: 1, others: ['10', '10', '9', '2'] });
    const shoe = referenceEngine.remainingShoe(1, request.rankCounts);
    const rules = referenceEngine.getGameRules(request);
    const dealer = referenceEngine.dealerOutcomesFromUpcard('5', shoe, rules);
    const total = shoe.totalCards;
    const handValue = (withDouble) => cardOrder.reduce((sum, rank) => {
      const count = shoe.ranks[rank];
      if (count === 0) return sum;
      const after = { ranks: { ...shoe.ranks, [rank]: count - 1 }, totalCards: total - 1 };
      let best = referenceEngine.bestSplitHandEV(['4', rank], after, dealer, rules);
      if (withDouble) best = Math.max(best, referenceEngine.doubleEV(['4', rank], after, dealer, rules));
      return sum + (count / total) * best;
    }, 0);
    const withDas = computeExactEVs(engine(), request).split;
    const withoutDas = computeExactEVs(engine(), { ...request, dasAllowed: false }).split;
    assert.ok(Math.abs(withDas - 2 * handValue(true)) < 1e-12, `${withDas}`);
    assert.ok(Math.abs(withoutDas - 2 * handValue(false)) < 1e-12, `${withoutDas}`);
    assert.ok(withDas > withoutDas);
  });

  // Tallies that leave exactly `remaining` ({ rank: count }) in a shoe of numDecks.
  function tallyLeaving(numDecks, remaining) {
    const counts = {};
    for (const card of cardOrder) counts[card] = (card === '10' ? 16 : 4) * numDecks - (remaining[card] || 0);
    return counts;
  }

  // [situation, request]
  const failures = [
    ['a rank entered more often than the shoe holds', requestFor(['10', '6'], '10', { numDecks: 1, others: ['A', 'A', 'A', 'A', 'A'] })],
    ['an unknown ruleset', requestFor(['10', '6'], '10', { ruleset: 'vegas' })],
    ['an ace up and only tens left, after the check', { ...requestFor(['10', '6'], 'A', { numDecks: 1 }), rankCounts: tallyLeaving(1, { 10: 3 }) }],
  ];
  for (const [name, request] of failures) {
    test(`${name}: nothing is valued`, () => {
      assert.deepEqual(plain(computeExactEVs(engine(), request)), { stand: null, hit: null, double: null, split: null });
    });
  }

  test('a shoe of one card: the hand is valued, the split is not', () => {
    const request = { ...requestFor(['8', '8'], '6', { numDecks: 1 }), rankCounts: tallyLeaving(1, { 5: 1 }) };
    const values = computeExactEVs(engine(), request);
    assert.equal(typeof values.stand, 'number');
    assert.equal(typeof values.hit, 'number');
    assert.equal(typeof values.double, 'number');
    assert.equal(values.split, null);
  });
});

describe('the worker script', () => {
  // Runs the worker's script as the page makes it (the bundle the build made
  // of ev-worker-main.js, after the engine document) in a fresh context
  // standing in for the worker's global scope: importScripts evaluates the
  // engine document.
  function runWorker(engineUrl) {
    const loaded = [];
    const answers = [];
    const scope = vm.createContext({});
    scope.self = scope;
    scope.importScripts = (url) => {
      loaded.push(url);
      new vm.Script(readDocument('advantage-engine.js'), { filename: url }).runInContext(scope);
    };
    scope.postMessage = (message) => answers.push(plain(message));
    new vm.Script(evWorkerScript(engineUrl, readBundle('ev-worker.txt')), { filename: 'worker' }).runInContext(scope);
    return { loaded, answers, ask: (request) => scope.onmessage({ data: request }) };
  }

  test('loads the engine from the address given and answers each request with its id', () => {
    const worker = runWorker('quorvel://app/advantage-engine.js');
    assert.deepEqual(worker.loaded, ['quorvel://app/advantage-engine.js']);
    const first = { id: 7, ...requestFor(['10', '6'], '10') };
    const second = { id: 8, ...requestFor(['8', '8'], '6', { ruleset: 'h17' }) };
    worker.ask(first);
    worker.ask(second);
    assert.deepEqual(worker.answers, [
      { id: 7, values: plain(computeExactEVs(engine(), first)) },
      { id: 8, values: plain(computeExactEVs(engine(), second)) },
    ]);
    assert.equal(typeof worker.answers[1].values.split, 'number');
  });

  test('a request the engine refuses is answered, with nothing valued', () => {
    const worker = runWorker('quorvel://app/advantage-engine.js');
    worker.ask({ id: 1, ...requestFor(['10', '6'], '10', { numDecks: 0 }) });
    assert.deepEqual(worker.answers, [{ id: 1, values: { stand: null, hit: null, double: null, split: null } }]);
  });
});

describe('the channel to the worker', () => {
  // A stand-in worker that holds each message until the test answers it.
  function fakeWorker() {
    const worker = {
      posted: [],
      started: 0,
      postMessage(message) {
        this.posted.push(message);
      },
      answer(id) {
        this.onmessage({ data: { id, values: { stand: id } } });
      },
    };
    return worker;
  }
  function channel(worker = fakeWorker()) {
    const delivered = [];
    let failures = 0;
    const ch = createEvChannel(() => {
      worker.started += 1;
      return worker;
    }, (values, id) => delivered.push(id), () => {
      failures += 1;
    });
    return { ch, worker, delivered, failures: () => failures };
  }

  test('one request, one answer', () => {
    const { ch, worker, delivered } = channel();
    assert.equal(worker.started, 0, 'no worker until something is asked');
    ch.request({ id: 1 });
    assert.deepEqual(worker.posted.map((m) => m.id), [1]);
    worker.answer(1);
    assert.deepEqual(delivered, [1]);
  });

  test('a burst of requests: only the last is sent after the busy one, and only its answer is delivered', () => {
    const { ch, worker, delivered } = channel();
    for (let id = 1; id <= 20; id += 1) ch.request({ id });
    assert.deepEqual(worker.posted.map((m) => m.id), [1], 'the rest wait while the worker is busy');
    worker.answer(1);
    assert.deepEqual(delivered, [], 'the answer to the first tap came after later ones');
    assert.deepEqual(worker.posted.map((m) => m.id), [1, 20]);
    worker.answer(20);
    assert.deepEqual(delivered, [20]);
    assert.equal(worker.started, 1);
  });

  test('cancelled, or answered for an older request: dropped', () => {
    const { ch, worker, delivered } = channel();
    ch.request({ id: 1 });
    ch.cancel();
    worker.answer(1);
    ch.request({ id: 2 });
    worker.answer(1);
    worker.answer(2);
    worker.answer(2);
    assert.deepEqual(delivered, [2], 'delivered once');
  });

  test('a worker that cannot be made or fails to load: reported once, nothing more sent', () => {
    let attempts = 0;
    let reported = 0;
    const ch = createEvChannel(() => {
      attempts += 1;
      throw new Error('refused by the policy');
    }, () => assert.fail('no answer'), () => {
      reported += 1;
    });
    assert.equal(ch.request({ id: 1 }), false);
    assert.equal(ch.request({ id: 2 }), false);
    assert.equal(ch.failed, true);
    assert.deepEqual({ attempts, reported }, { attempts: 1, reported: 1 }, 'made once, never again; reported once');

    const { ch: loading, worker, failures } = channel();
    loading.request({ id: 1 });
    worker.onerror(new Error('importScripts failed'));
    worker.onerror(new Error('again'));
    assert.equal(failures(), 1);
    assert.equal(loading.request({ id: 2 }), false);
    assert.deepEqual(worker.posted.map((m) => m.id), [1]);
  });
});
