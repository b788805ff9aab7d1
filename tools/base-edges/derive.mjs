// Derives the advantage meter's starting house edges: for 6 and 8 decks and
// every rule the table can have, the exact engine's value of one round dealt
// from the full shoe, played at its best, as a house edge in percent rounded
// to five decimals. Writes the page's table (frontend/app/table/base-edges.js)
// whole; the 720 entries take about two minutes.
//
//   node tools/base-edges/derive.mjs [--check]
//
// --check     writes nothing: compares every entry of the table in the
//             repository with a fresh derivation and exits 1 on a difference
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.join(here, '..', '..');
const TABLE = path.join(root, 'frontend', 'app', 'table', 'base-edges.js');
const exact = await import(pathToFileURL(path.join(root, 'frontend', 'app', 'exact', 'index.js')).href);
const { baseEdgeKey, BASE_EDGE_DECKS, BASE_EDGE_SPLIT_KEYS, baseEdgeRules } = await import(pathToFileURL(path.join(root, 'frontend', 'app', 'table', 'base-edge-rules.js')).href);

function fullShoe(decks) {
  const shoe = {};
  for (const rank of exact.EXACT_RANKS) shoe[rank] = (rank === '10' ? 16 : 4) * decks;
  return shoe;
}

function derive() {
  const entries = [];
  for (const decks of BASE_EDGE_DECKS) {
    for (const rules of baseEdgeRules()) {
      const started = process.hrtime.bigint();
      const value = exact.exactRoundValue(fullShoe(decks), exact.exactRules(rules));
      const edge = Number((-value * 100).toFixed(5));
      entries.push([baseEdgeKey(decks, rules), edge === 0 ? 0 : edge]);
      const ms = Number(process.hrtime.bigint() - started) / 1e6;
      process.stderr.write(`${baseEdgeKey(decks, rules)} ${edge} (${ms.toFixed(0)} ms)\n`);
    }
  }
  return entries;
}

// The table is written compactly, one line per rule but the split with the
// five ways to split in BASE_EDGE_SPLIT_KEYS' order, and opened out into
// whole keys when the page loads it.
function tableText(entries) {
  const rows = new Map();
  for (const [key, edge] of entries) {
    const parts = key.split('|');
    const split = BASE_EDGE_SPLIT_KEYS.indexOf(parts.pop());
    const row = parts.join('|');
    if (!rows.has(row)) rows.set(row, []);
    rows.get(row)[split] = edge;
  }
  const lines = [...rows].map(([row, edges]) => `  '${row}': [${edges.join(', ')}],`);
  return `// The house edge at the start of a shoe, in percent of the initial bet, for
// 6 and 8 decks under every rule the table can have: the exact engine's value
// of one round dealt from the full shoe, played at its best (insurance not
// taken), rounded to five decimals. Written whole by tools/base-edges/
// derive.mjs from the engine in exact/; the engine tests check it still
// agrees. Each line holds the five ways to split, in BASE_EDGE_SPLIT_KEYS'
// order; the table is opened out into keys as base-edge-rules.js makes them.
import { BASE_EDGE_SPLIT_KEYS } from './base-edge-rules.js';

const BY_RULES = {
${lines.join('\n')}
};

export const BASE_HOUSE_EDGES = Object.freeze(Object.fromEntries(Object.entries(BY_RULES)
  .flatMap(([rules, edges]) => edges.map((edge, split) => [rules + '|' + BASE_EDGE_SPLIT_KEYS[split], edge]))));
`;
}

const entries = derive();
if (process.argv.includes('--check')) {
  const { BASE_HOUSE_EDGES } = await import(pathToFileURL(TABLE).href);
  const differ = entries.filter(([key, edge]) => BASE_HOUSE_EDGES[key] !== edge);
  const extra = Object.keys(BASE_HOUSE_EDGES).filter((key) => !entries.some(([known]) => known === key));
  for (const [key, edge] of differ) console.log(`${key}: table ${BASE_HOUSE_EDGES[key]}, engine ${edge}`);
  for (const key of extra) console.log(`${key}: in the table, not derived`);
  process.exit(differ.length + extra.length === 0 ? 0 : 1);
}
fs.writeFileSync(`${TABLE}.partial`, tableText(entries));
fs.renameSync(`${TABLE}.partial`, TABLE);
console.log(`${entries.length} entries written to ${path.relative(root, TABLE)}`);
