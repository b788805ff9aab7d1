'use strict';
// Start-up benchmark: time from process start to the first painted frame,
// and the memory of the whole process tree (host plus the web view's helper
// processes) at that moment, for the host and for a baseline in the same run:
// a minimal GTK + WebKitGTK program showing a static page of about the same
// size as the packed documents. Cold runs start with empty data and cache
// folders (and dropped page caches when the machine allows it); warm runs
// reuse the folders of a previous run.
//
// Two more pages, the baseline's with a script added, show what the script
// engine itself costs a page that runs any script at all (the host's page
// cannot do without): one line of script, and a loop long enough for the
// engine to compile it. They are measured in the same runs and compared with
// the baseline; the goal's ratio stays the host's against the baseline.
//   node bench/startup.js [runs]
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { spawn } = require('node:child_process');
const readline = require('node:readline');

const { startDisplay, makeUserFolders, hostEnvironment, testHost } = require('../tests/support/window');
const { siteDir, ENGINE_ORDER } = require('../tests/support/documents');

const RUNS = Number(process.argv[2] || 7);
const buildDir = path.dirname(testHost);
const baselineProgram = path.join(buildDir, 'baseline-window');

// The baseline's page: the main document's markup and styles without its
// scripts, padded with plain text to the size of all six documents.
function writeBaselinePage(dir) {
  const site = siteDir();
  const documents = ['index.html', ...ENGINE_ORDER.map((n) => `${n}.js`)];
  const total = documents.reduce((sum, name) => sum + fs.statSync(path.join(site, name)).size, 0);
  let html = fs.readFileSync(path.join(site, 'index.html'), 'utf8')
    .replace(/<meta http-equiv="Content-Security-Policy"[^>]*>/, '')
    .replace(/<script[\s\S]*?<\/script>/g, '');
  const filler = 'The quick brown fox jumps over the lazy dog. ';
  const padding = Math.max(0, total - Buffer.byteLength(html));
  html = html.replace('</body>', `<div hidden>${filler.repeat(Math.ceil(padding / filler.length))}</div></body>`);
  const file = path.join(dir, 'baseline.html');
  fs.writeFileSync(file, html);
  const withScript = (name, script) => {
    const scripted = path.join(dir, name);
    fs.writeFileSync(scripted, html.replace('</body>', `<script>${script}</script></body>`));
    return scripted;
  };
  return {
    file,
    oneLine: withScript('one-line.html', 'document.body.dataset.ready = String(1 + 1);'),
    compiledLoop: withScript('compiled-loop.html',
      'let sum = 0; for (let i = 0; i < 100000; i++) sum += i % 7; document.body.dataset.ready = String(sum);'),
    bytes: Buffer.byteLength(html),
    documentsBytes: total,
  };
}

function processTree(root) {
  const children = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(Number(entry));
    } catch {
      // the process ended while we looked
    }
  }
  const tree = [];
  const stack = [root];
  while (stack.length) {
    const pid = stack.pop();
    tree.push(pid);
    stack.push(...(children.get(pid) || []));
  }
  return tree;
}

// Resident and proportional set sizes of the tree, in MiB.
function treeMemory(root) {
  let rss = 0;
  let pss = 0;
  const names = [];
  for (const pid of processTree(root)) {
    try {
      const status = fs.readFileSync(`/proc/${pid}/status`, 'utf8');
      rss += Number(/VmRSS:\s+(\d+)/.exec(status)?.[1] || 0);
      names.push(/Name:\s+(\S+)/.exec(status)?.[1]);
      const rollup = fs.readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
      pss += Number(/Pss:\s+(\d+)/.exec(rollup)?.[1] || 0);
    } catch {
      // the process ended while we looked
    }
  }
  return { rss: rss / 1024, pss: pss / 1024, processes: names.length, names };
}

function dropPageCaches() {
  try {
    fs.writeFileSync('/proc/sys/vm/drop_caches', '3');
    return true;
  } catch {
    return false;
  }
}

function measure(display, folders, program, args) {
  return new Promise((resolve, reject) => {
    const started = process.hrtime.bigint();
    const child = spawn(program, args, { env: hostEnvironment(display, folders), stdio: ['pipe', 'pipe', 'ignore'] });
    child.once('error', reject);
    child.once('exit', (code) => reject(new Error(`${program} exited (${code}) before painting`)));
    let loadStarted = null;
    readline.createInterface({ input: child.stdout }).on('line', (line) => {
      if (line.startsWith('load started ')) loadStarted = BigInt(line.slice(13));
      if (!line.startsWith('painted ')) return;
      const painted = BigInt(line.slice(8));
      const memory = treeMemory(child.pid);
      child.removeAllListeners('exit');
      child.once('exit', () =>
        resolve({
          ms: Number(painted - started) / 1e6,
          toLoad: Number(loadStarted - started) / 1e6,
          page: Number(painted - loadStarted) / 1e6,
          ...memory,
        }),
      );
      child.stdin.write('close\n');
      // The baseline has no command channel: ask it to stop.
      if (program === baselineProgram) child.kill('SIGTERM');
    });
  });
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

async function main() {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'quorvel-bench-'));
  const page = writeBaselinePage(work);
  const display = await startDisplay();
  const variants = {
    host: [testHost, []],
    baseline: [baselineProgram, [page.file]],
    oneLine: [baselineProgram, [page.oneLine]],
    compiledLoop: [baselineProgram, [page.compiledLoop]],
  };
  const results = Object.fromEntries(Object.keys(variants).map((name) => [name, { cold: [], warm: [] }]));
  let dropped = false;
  try {
    for (let run = 0; run < RUNS; run++) {
      // Interleaved so that drifting load on the machine touches all alike.
      for (const [name, [program, args]] of Object.entries(variants)) {
        const folders = makeUserFolders();
        try {
          dropped = dropPageCaches() || dropped;
          results[name].cold.push(await measure(display, folders, program, args));
          results[name].warm.push(await measure(display, folders, program, args));
        } finally {
          folders.remove();
        }
      }
    }
  } finally {
    await display.stop();
    fs.rmSync(work, { recursive: true, force: true });
  }

  console.log(`start-up to first painted frame, ${RUNS} runs each, medians`);
  console.log(`baseline page ${page.bytes} bytes; packed documents ${page.documentsBytes} bytes uncompressed`);
  console.log(`page caches dropped before cold runs: ${dropped ? 'yes' : 'no (not permitted here)'}`);
  const of = (name, phase, key) => median(results[name][phase].map((r) => r[key]));
  const row = (label, key, unit, digits) => {
    for (const phase of ['cold', 'warm']) {
      const host = of('host', phase, key);
      const base = of('baseline', phase, key);
      console.log(
        `${label.padEnd(22)} ${phase}  host ${host.toFixed(digits).padStart(8)} ${unit}   ` +
          `baseline ${base.toFixed(digits).padStart(8)} ${unit}   ratio ${(host / base).toFixed(3)}`,
      );
    }
  };
  row('time to first paint', 'ms', 'ms', 1);
  row('  start to page load', 'toLoad', 'ms', 1);
  row('  page load to paint', 'page', 'ms', 1);
  row('process tree RSS', 'rss', 'MiB', 1);
  row('process tree PSS', 'pss', 'MiB', 1);
  console.log('the baseline page with a script added: what the script engine alone costs, as a ratio to the baseline');
  const references = [['oneLine', 'one line of script'], ['compiledLoop', 'a loop it compiles']];
  for (const [key, label, unit, digits] of [['ms', 'time to first paint', 'ms', 1], ['rss', 'process tree RSS', 'MiB', 1],
    ['pss', 'process tree PSS', 'MiB', 1]]) {
    for (const phase of ['cold', 'warm']) {
      const base = of('baseline', phase, key);
      const cells = references.map(([name, text]) => {
        const value = of(name, phase, key);
        return `${text} ${value.toFixed(digits).padStart(8)} ${unit} (${(value / base).toFixed(3)})`;
      });
      console.log(`${label.padEnd(22)} ${phase}  ${cells.join('   ')}`);
    }
  }
  console.log(`processes in the tree: host ${results.host.warm[0].names.join(', ')}; ` +
    `baseline ${results.baseline.warm[0].names.join(', ')}`);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
