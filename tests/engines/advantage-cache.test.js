'use strict';
// The hit-value cache: what it stores, when it is reused, and first-in
// first-out eviction at 10000 entries. Each test loads its own engine, so each
// starts from an empty cache.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { loadEngine } = require('../support/documents');

const LIMIT = 10000;
const DEALER_20 = Object.freeze({ 20: 1 });

function freshEngine() {
  return loadEngine('advantage-engine').QuorvelAdvantage;
}

function shoeOf(ranks) {
  let totalCards = 0;
  for (const rank of Object.keys(ranks)) totalCards += ranks[rank];
  return { ranks, totalCards };
}

// Rules whose payout is not enumerable: the key holds the rules as their JSON
// text, so records differing only in such a payout share an entry, and the
// value returned tells whether it came from the cache. A lone ace hitting into
// a lone ten stands on a natural worth the payout times the dealer's weight.
function payoutRules(payout) {
  return Object.defineProperty({}, 'blackjackPayout', { value: payout, enumerable: false });
}

// Entry `index` of the probes: its own dealer weight, so its own key.
function probe(advantage, index, payout) {
  return advantage.hitEV(['A'], shoeOf({ 10: 1 }), { 20: index }, payoutRules(payout));
}

test('starts empty and stores one entry per hand the walk evaluates', () => {
  const advantage = freshEngine();
  assert.equal(advantage.getHitEVCacheSize(), 0);
  advantage.hitEV(['10', '6'], shoeOf({ 5: 1, 10: 1 }), DEALER_20);
  assert.equal(advantage.getHitEVCacheSize(), 1, '10,6 over a 5 and a 10: no second hit');
  // 10,2 over an A, a 5 and a 9 evaluates 10,2; 10,2,A; 10,2,A,5 (over the 9);
  // 10,2,5; and 10,2,5,A over the 9 is 10,2,A,5 again, found in the cache.
  advantage.hitEV(['10', '2'], shoeOf({ A: 1, 5: 1, 9: 1 }), { 19: 1 });
  assert.equal(advantage.getHitEVCacheSize(), 5);
  // Nothing is stored for a bust hand, a 21 that would not hit, or a failure.
  advantage.hitEV(['10', '6', '9'], shoeOf({ 5: 1 }), DEALER_20);
  assert.throws(() => advantage.hitEV(['10', '6'], shoeOf({}), DEALER_20), { message: 'No cards remaining' });
  assert.throws(() => advantage.hitEV(['10', '6'], undefined, DEALER_20), { message: 'Invalid remaining shoe' });
  assert.throws(() => advantage.sequentialSplitEV(['8', '8'], shoeOf({ 2: 1, 10: 1 }), { 18: 1 }),
    { message: 'No cards remain for the second split hand' });
  assert.equal(advantage.getHitEVCacheSize(), 5);
  // Standing, doubling and splitting never touch the cache.
  const shoe = shoeOf({ 2: 2, 10: 2 });
  advantage.standEV(['8', '8'], DEALER_20);
  advantage.doubleEV(['8', '8'], shoe, DEALER_20);
  advantage.splitEV(['8', '8'], shoe, DEALER_20);
  advantage.sequentialSplitEV(['8', '8'], shoe, DEALER_20);
  assert.equal(advantage.getHitEVCacheSize(), 5);
});

test('the same cards in another order, the same shoe, dealer record and rules reuse the entry', () => {
  const advantage = freshEngine();
  const shoe = advantage.remainingShoe(1, { 10: 3, 6: 1, 2: 1 });
  const dealer = advantage.dealerOutcomesFromUpcard('10', shoe, {});
  const rules = advantage.getGameRules({ ruleset: 's17', numDecks: 1, dasAllowed: true });
  const first = advantage.hitEV(['10', '2'], shoe, dealer, rules);
  const size = advantage.getHitEVCacheSize();
  assert.ok(size > 1);
  assert.equal(advantage.hitEV(['2', '10'], shoe, dealer, rules), first);
  assert.equal(advantage.getHitEVCacheSize(), size, 'found, not stored again');
  // An equal shoe record made afresh is the same key; left-out rules equal {}.
  const again = advantage.remainingShoe(1, { 2: 1, 6: 1, 10: 3 });
  assert.equal(advantage.hitEV(['2', '10'], again, JSON.parse(JSON.stringify(dealer)), rules), first);
  assert.equal(advantage.getHitEVCacheSize(), size);
  advantage.hitEV(['10', '2'], shoe, dealer);
  const withoutRules = advantage.getHitEVCacheSize();
  assert.ok(withoutRules > size, 'other rules, other entries');
  advantage.hitEV(['2', '10'], shoe, dealer, {});
  assert.equal(advantage.getHitEVCacheSize(), withoutRules, 'rules left out are an empty record');
  // A hand reached by drawing is the same entry as that hand dealt: 10,2 drew
  // the 6 on the way (a 6 and a 2 still remain).
  const drawn = advantage.remainingShoe(1, { 10: 3, 6: 2, 2: 1 });
  advantage.hitEV(['6', '10', '2'], drawn, dealer, rules);
  assert.equal(advantage.getHitEVCacheSize(), withoutRules, '10,2,6 was evaluated under 10,2');
});

test('any change of cards, counts, dealer record or rules is another entry', () => {
  const advantage = freshEngine();
  const base = () => [['10', '6'], shoeOf({ 5: 1, 10: 1 }), { 20: 1 }, { blackjackPayout: 1.5 }];
  // [label, change to the base call]
  const variants = [
    ['base', () => {}],
    ['cards', (call) => { call[0] = ['9', '7']; }],
    ['counts', (call) => { call[1] = shoeOf({ 5: 1, 10: 2 }); }],
    ['rank names', (call) => { call[1] = shoeOf({ 5: 1, 10: 1, A: 0 }); }],
    ['dealer record', (call) => { call[2] = { 20: 0.5, bust: 0.5 }; }],
    ['rules', (call) => { call[3] = { blackjackPayout: 1.2 }; }],
    // Counts too large for the compact key take the JSON one.
    ['large counts', (call) => { call[1] = shoeOf({ 5: 1, 10: 70000 }); }],
    ['fractional counts', (call) => { call[1] = shoeOf({ 5: 1, 10: 1.5 }); }],
  ];
  for (const [index, [label, change]] of variants.entries()) {
    const call = base();
    change(call);
    advantage.hitEV(...call);
    assert.equal(advantage.getHitEVCacheSize(), index + 1, `${label}: a new entry`);
    advantage.hitEV(...call);
    assert.equal(advantage.getHitEVCacheSize(), index + 1, `${label}: found again`);
  }
  // A count of 10 is not a hand card "10": 10,6 over a 6 and ten 10s is not
  // 10,6,6 over a 10... both are stored.
  advantage.hitEV(['10', '6'], shoeOf({ 6: 1, 10: 10 }), DEALER_20);
  const size = advantage.getHitEVCacheSize();
  advantage.hitEV(['10', '6', '6'], shoeOf({ 6: 0, 10: 10 }), DEALER_20);
  assert.equal(advantage.getHitEVCacheSize(), size, '10,6,6 was walked under 10,6');
  advantage.hitEV(['10', '5', '6'], shoeOf({ 6: 0, 10: 10 }), DEALER_20);
  assert.equal(advantage.getHitEVCacheSize(), size + 1, '10,5,6 is another hand');
});

test('the probe tells a cached value from a fresh one', () => {
  const advantage = freshEngine();
  assert.equal(probe(advantage, 1, 1.5), 1.5);
  assert.equal(probe(advantage, 1, 2), 1.5, 'found: the stored value');
  assert.equal(probe(advantage, 2, 2), 4, 'not found: computed');
  assert.equal(advantage.getHitEVCacheSize(), 2);
});

test('holds at most 10000 entries and lets the first stored go first', () => {
  const advantage = freshEngine();
  for (let index = 1; index <= LIMIT; index += 1) probe(advantage, index, 1.5);
  assert.equal(advantage.getHitEVCacheSize(), LIMIT);
  // Finding an entry does not refresh it.
  assert.equal(probe(advantage, 1, 2), 1.5, 'entry 1 is held');
  assert.equal(probe(advantage, LIMIT, 2), 1.5 * LIMIT, 'the last entry is held');

  probe(advantage, LIMIT + 1, 1.5);
  assert.equal(advantage.getHitEVCacheSize(), LIMIT, 'one in, the oldest out');
  assert.equal(probe(advantage, 3, 2), 4.5, 'entry 3 is still held');
  // Entry 1 went; computing it afresh stores it again, which pushes out entry 2.
  assert.equal(probe(advantage, 1, 2), 2, 'entry 1 is computed afresh');
  assert.equal(advantage.getHitEVCacheSize(), LIMIT);
  assert.equal(probe(advantage, 1, 3), 2, 'entry 1 is held again, with the new value');
  assert.equal(probe(advantage, 2, 2), 4, 'entry 2 went next');
  assert.equal(probe(advantage, 4, 2), 6, 'entry 4 is still held');
  assert.equal(advantage.getHitEVCacheSize(), LIMIT);
});

test('an evaluation whose earlier entries were all pushed out is found again afterwards', () => {
  const advantage = freshEngine();
  // A lone ace drawing the ten, and a lone ten drawing the ace: the same two
  // cards between hand and shoe, so entries of one group.
  const aceFirst = (payout) => advantage.hitEV(['A'], shoeOf({ 10: 1, A: 0 }), DEALER_20, payoutRules(payout));
  const tenFirst = (payout) => advantage.hitEV(['10'], shoeOf({ 10: 0, A: 1 }), DEALER_20, payoutRules(payout));
  assert.equal(aceFirst(1.5), 1.5);
  for (let index = 2; index <= LIMIT; index += 1) probe(advantage, index, 1.5);
  assert.equal(advantage.getHitEVCacheSize(), LIMIT);
  // Storing the ten-first hand pushes out the ace-first one, the group's only entry.
  assert.equal(tenFirst(1.5), 1.5);
  assert.equal(aceFirst(2), 2, 'the ace-first entry went');
  assert.equal(tenFirst(3), 1.5, 'the ten-first entry is found');
});

test('values do not depend on what the cache holds', () => {
  const reference = freshEngine();
  const shoe = reference.remainingShoe(8, {});
  const dealer = reference.dealerOutcomesFromUpcard('2', reference.remainingShoe(8, { 2: 1 }), {});
  const cold = reference.hitEV(['2', '2'], shoe, dealer);
  const filled = freshEngine();
  for (let index = 1; index <= LIMIT; index += 1) probe(filled, index, 1.5);
  assert.equal(filled.hitEV(['2', '2'], shoe, dealer), cold, 'after a full cache');
  assert.equal(filled.hitEV(['2', '2'], shoe, dealer), cold, 'from the cache');
  assert.equal(filled.getHitEVCacheSize(), LIMIT);
});
