// Counting systems, decks remaining, true count and the normalisation that
// turns any system's true count into Hi-Lo units: every count threshold of the
// program is calibrated for Hi-Lo, so the other systems are compared through it.
(function () {
  'use strict';

  const hasOwn = (record, key) => record != null && Object.prototype.hasOwnProperty.call(record, key);

  function deepFreeze(value) {
    if (value !== null && typeof value === 'object' && !Object.isFrozen(value)) {
      Object.freeze(value);
      for (const key of Object.keys(value)) deepFreeze(value[key]);
    }
    return value;
  }

  // Tag tables list the ten-valued court cards too, each with the tag of "10",
  // although the tracker records all of them as "10".
  function tagTable(two, three, four, five, six, seven, eight, nine, ten, ace) {
    return {
      '2': two, '3': three, '4': four, '5': five, '6': six,
      '7': seven, '8': eight, '9': nine, '10': ten,
      'J': ten, 'Q': ten, 'K': ten, 'A': ace,
    };
  }

  const systems = deepFreeze({
    hilo: { name: 'Hi-Lo', tags: tagTable(1, 1, 1, 1, 1, 0, 0, 0, -1, -1) },
    ko: { name: 'KO', tags: tagTable(1, 1, 1, 1, 1, 1, 0, 0, -1, -1) },
    hiopt1: { name: 'Hi-Opt I', tags: tagTable(0, 1, 1, 1, 1, 0, 0, 0, -1, 0) },
    hiopt2: { name: 'Hi-Opt II', tags: tagTable(1, 1, 2, 2, 1, 1, 0, 0, -2, 0) },
    omega2: { name: 'Omega II', tags: tagTable(1, 1, 2, 2, 2, 1, 0, -1, -2, 0) },
    zen: { name: 'Zen Count', tags: tagTable(1, 1, 2, 2, 2, 1, 0, 0, -2, -1) },
    wonghalves: { name: 'Wong Halves', tags: tagTable(0.5, 1, 1, 1.5, 1, 0.5, 0, -0.5, -1, -1) },
  });

  // One deck with the court cards folded into "10".
  const deckFrequencies = deepFreeze({
    '2': 4, '3': 4, '4': 4, '5': 4, '6': 4, '7': 4, '8': 4, '9': 4, '10': 16, 'A': 4,
  });

  const CARDS_PER_DECK = 52;
  // Below a quarter deck the true count would blow up (or divide by zero once
  // the shoe is spent or over-entered), so decks remaining never goes lower.
  const MIN_DECKS_REMAINING = 0.25;

  function decksRemaining(numDecks, cardsSeen) {
    return Math.max((numDecks * CARDS_PER_DECK - cardsSeen) / CARDS_PER_DECK, MIN_DECKS_REMAINING);
  }

  // The running count over the decks left, taken as one division of the
  // running count times 52 by the cards left: both are exact, so the result
  // is the quotient rounded once, which is what lets a display round an exact
  // half (52 * 4 / 320 = 0.65) the right way. Dividing by the decks left, a
  // binary fraction already rounded, can land below the half (0.6499...).
  function trueCount(runningCount, numDecks, cardsSeen) {
    const cardsLeft = Math.max(numDecks * CARDS_PER_DECK - cardsSeen, MIN_DECKS_REMAINING * CARDS_PER_DECK);
    return (runningCount * CARDS_PER_DECK) / cardsLeft;
  }

  function cardTag(systemKey, card) {
    if (!hasOwn(systems, systemKey)) return 0;
    const tags = systems[systemKey].tags;
    return hasOwn(tags, card) ? tags[card] : 0;
  }

  // Mean squared tag about zero, not about the deck's mean, so an unbalanced
  // count such as KO keeps its unbalance in the factor.
  function deckVariance(tags) {
    let weighted = 0;
    let cards = 0;
    for (const rank of Object.keys(deckFrequencies)) {
      const frequency = deckFrequencies[rank];
      const tag = hasOwn(tags, rank) ? tags[rank] : 0;
      weighted += frequency * tag * tag;
      cards += frequency;
    }
    return cards > 0 ? weighted / cards : 0;
  }

  function scaleFactorOf(systemKey) {
    const reference = deckVariance(systems.hilo.tags);
    if (!(reference > 0)) return 1;
    const own = deckVariance(systems[systemKey].tags);
    if (!(own > 0)) return 1;
    return Math.sqrt(own / reference);
  }

  // The tag tables are frozen, so each system's factor is worked out once: the
  // true count is brought to the Hi-Lo scale at every tap.
  const scaleFactors = new Map(Object.keys(systems).map((key) => [key, scaleFactorOf(key)]));

  function systemScaleFactor(systemKey) {
    return hasOwn(systems, systemKey) ? scaleFactors.get(systemKey) : 1;
  }

  function hiloEquivalentTC(tc, systemKey) {
    const factor = systemScaleFactor(systemKey);
    return factor > 0 ? tc / factor : tc;
  }

  globalThis.QuorvelCount = Object.freeze({
    systems,
    decksRemaining,
    trueCount,
    cardTag,
    deckVariance,
    systemScaleFactor,
    hiloEquivalentTC,
    version: '3.0.0-alpha.4',
  });
}());
