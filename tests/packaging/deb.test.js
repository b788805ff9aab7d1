'use strict';
// The Debian package that scripts/package.sh writes, as a Debian system takes
// it: its control fields, its files against the layout of the install rules,
// an install and a removal by dpkg in a throwaway root that judges the
// dependencies by this system's installed packages, lintian, and AppStream's
// validator on its metadata.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const { repoRoot } = require('../support/documents');

const buildDir = process.env.QUORVEL_BUILD_DIR || path.join(repoRoot, 'build');
const packageDir = process.env.QUORVEL_PACKAGE_DIR || path.join(repoRoot, 'build-packages');
const version = process.env.QUORVEL_VERSION;
const architecture = execFileSync('dpkg', ['--print-architecture'], { encoding: 'utf8' }).trim();
const deb = path.join(packageDir, `blackjack-quorvel_${version}_${architecture}.deb`);

const run = (command, args, options = {}) => execFileSync(command, args, { encoding: 'utf8', ...options });

let scratch;
let contents; // the package unpacked by dpkg-deb -x
let control;
before(() => {
  assert.ok(version, 'QUORVEL_VERSION names the project version (CTest sets it)');
  assert.ok(fs.existsSync(deb), `${deb} exists (scripts/package.sh writes it)`);
  scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'quorvel-deb-'));
  contents = path.join(scratch, 'contents');
  run('dpkg-deb', ['-x', deb, contents]);
  control = parseControl(run('dpkg-deb', ['-f', deb]));
});
after(() => fs.rmSync(scratch, { recursive: true, force: true }));

// Fields of a control paragraph; continuation lines joined with "\n".
function parseControl(text) {
  const fields = {};
  let last;
  for (const line of text.split('\n')) {
    if (/^\s/.test(line) && last) fields[last] += `\n${line.slice(1)}`;
    else if (line.includes(':')) {
      last = line.slice(0, line.indexOf(':'));
      fields[last] = line.slice(line.indexOf(':') + 1).trim();
    }
  }
  return fields;
}

// Package names of a dependency field: "a (>= 1), b | c" gives a, b, c.
const packageNames = (field) => field.split(/[,|]/).map((item) => item.trim().split(/[\s(:]/)[0]);

// Files (not folders) under a root, as absolute paths inside it.
function filesUnder(root, dir = root) {
  return fs.readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const full = path.join(dir, entry.name);
    return entry.isDirectory() ? filesUnder(root, full) : [`/${path.relative(root, full)}`];
  });
}

test('the control fields name the program, its version and its maintainer', () => {
  assert.equal(control.Package, 'blackjack-quorvel');
  assert.equal(control.Version, version);
  assert.equal(control.Architecture, architecture);
  assert.equal(control.Section, 'misc');
  assert.equal(control.Priority, 'optional');
  assert.match(control.Maintainer, /^[^<>]+ <[^<>@\s]+@[^<>@\s]+>$/);
  const [synopsis, ...long] = control.Description.split('\n');
  const entry = fs.readFileSync(path.join(contents, 'usr/share/applications/blackjack-quorvel.desktop'), 'utf8');
  assert.ok(entry.split('\n').includes(`Comment=${synopsis}`), 'the synopsis is the desktop entry comment');
  assert.ok(long.length >= 3, 'an extended description');
  for (const line of long) assert.ok(line.length <= 80, `description line within 80 columns: ${line}`);
});

test('the dependencies are the packages of every library the program links, and the emoji font is recommended', () => {
  const depends = packageNames(control.Depends);
  const dynamic = run('readelf', ['-d', path.join(contents, 'usr/bin/blackjack-quorvel')]);
  const needed = [...dynamic.matchAll(/\(NEEDED\).*\[(.+)\]/g)].map((m) => m[1]);
  assert.ok(needed.includes('libwebkit2gtk-4.1.so.0'), 'the program links the web view');
  const owned = run('dpkg-query', ['-S', ...needed.map((soname) => `*/${soname}`)]).split('\n');
  for (const soname of needed) {
    const owners = owned
      .filter((line) => line.endsWith(`/${soname}`))
      .flatMap((line) => line.slice(0, line.lastIndexOf(': ')).split(', '))
      .map((name) => name.split(':')[0]);
    assert.ok(
      owners.some((owner) => depends.includes(owner)),
      `${soname} (from ${owners.join(', ')}) is among the dependencies: ${control.Depends}`,
    );
  }
  // dpkg-shlibdeps writes the lowest version each library needs.
  assert.match(control.Depends, /libwebkit2gtk-4\.1-0 \(>= [\d.]+\)/);
  assert.deepEqual(packageNames(control.Recommends), ['fonts-noto-color-emoji']);
});

test('its files are the layout of the install rules, with the same texts and icons', (t) => {
  const prefix = path.join(scratch, 'install');
  run('cmake', ['--install', buildDir, '--prefix', path.join(prefix, 'usr')], { stdio: 'ignore' });
  const installed = filesUnder(prefix).sort();
  assert.deepEqual(filesUnder(contents).sort(), installed);
  assert.deepEqual(
    installed.filter((file) => !file.startsWith('/usr/bin/')),
    [
      '/usr/share/applications/blackjack-quorvel.desktop',
      '/usr/share/doc/blackjack-quorvel/changelog.gz',
      '/usr/share/doc/blackjack-quorvel/copyright',
      ...[16, 24, 256, 32, 48, 64].map((n) => `/usr/share/icons/hicolor/${n}x${n}/apps/blackjack-quorvel.png`),
      '/usr/share/man/man1/blackjack-quorvel.1.gz',
      '/usr/share/metainfo/io.github.quorvel.BlackjackQuorvel.metainfo.xml',
    ],
  );
  for (const file of installed) {
    if (file.startsWith('/usr/bin/')) continue;
    assert.ok(fs.readFileSync(path.join(contents, file)).equals(fs.readFileSync(path.join(prefix, file))), file);
  }
  // The packaged program is the built one without its symbols.
  const sections = run('readelf', ['-S', '-W', path.join(contents, 'usr/bin/blackjack-quorvel')]);
  assert.doesNotMatch(sections, /\.symtab/, 'stripped');
  t.diagnostic(`package ${fs.statSync(deb).size} bytes`);
});

test('the changelog and the copyright file are those Debian asks for', () => {
  const doc = path.join(contents, 'usr/share/doc/blackjack-quorvel');
  const changelog = run('gzip', ['-dc', path.join(doc, 'changelog.gz')]);
  const escapedVersion = version.replace(/\./g, '\\.');
  assert.match(changelog, new RegExp(`^blackjack-quorvel \\(${escapedVersion}\\) stable; urgency=medium\\n`));
  assert.match(changelog, /\n -- [^<>]+ <[^<>]+>  \w{3}, \d{2} \w{3} \d{4} \d{2}:\d{2}:\d{2} \+0000\n$/);
  const copyright = fs.readFileSync(path.join(doc, 'copyright'), 'utf8');
  assert.match(copyright, /^Format: https:\/\/www\.debian\.org\/doc\/packaging-manuals\/copyright-format\/1\.0\/\n/);
  assert.match(copyright, /\nFiles: \*\nCopyright: \d{4} .+\nLicense: \S+\n /);
});

// A root of its own for dpkg, whose database holds this system's entries for
// the packages the program depends on: dpkg then judges the dependencies as
// it would on this system, and touches nothing outside the root.
function throwawayRoot() {
  const root = path.join(scratch, 'root');
  const admin = path.join(root, 'var/lib/dpkg');
  for (const dir of ['info', 'updates', 'triggers']) fs.mkdirSync(path.join(admin, dir), { recursive: true });
  const wanted = new Set(packageNames(control.Depends));
  const entries = fs
    .readFileSync('/var/lib/dpkg/status', 'utf8')
    .split(/\n\n+/)
    .filter((entry) => wanted.has((/^Package: (\S+)$/m.exec(entry) || [])[1]));
  fs.writeFileSync(path.join(admin, 'status'), `${entries.join('\n\n')}\n`);
  fs.writeFileSync(path.join(admin, 'available'), '');
  return root;
}

test('dpkg installs it against the dependencies installed here, and removes every file again', () => {
  const root = throwawayRoot();
  const dpkg = (...args) => {
    const asUser = process.getuid() === 0 ? [] : ['--force-not-root'];
    const options = [`--root=${root}`, '--log=/dev/null', ...asUser];
    const result = spawnSync('dpkg', [...options, ...args], { encoding: 'utf8' });
    assert.equal(result.status, 0, `dpkg ${args.join(' ')}:\n${result.stdout}${result.stderr}`);
    return result.stdout;
  };
  dpkg('--install', deb);
  assert.match(dpkg('--status', 'blackjack-quorvel'), /^Status: install ok installed$/m);
  const listed = dpkg('--listfiles', 'blackjack-quorvel')
    .split('\n')
    .filter((file) => file && fs.statSync(path.join(root, file)).isFile());
  assert.deepEqual(listed.sort(), filesUnder(contents).sort());

  const program = path.join(root, 'usr/bin/blackjack-quorvel');
  assert.ok(fs.statSync(program).mode & 0o111, 'the program is executable');
  const libraries = run('ldd', [program]);
  assert.doesNotMatch(libraries, /not found/, `every library the program needs is here:\n${libraries}`);

  dpkg('--remove', 'blackjack-quorvel');
  assert.deepEqual(fs.readdirSync(root), ['var'], 'nothing left but dpkg\'s own database');
});

test('lintian finds no error', (t) => {
  const options = ['--fail-on', 'error', '--display-level', '>=warning'];
  const result = spawnSync('lintian', [...options, deb], { encoding: 'utf8' });
  const tags = result.stdout.split('\n').filter((line) => /^[EWIPXO]: /.test(line));
  if (tags.length) t.diagnostic(tags.join('\n'));
  assert.deepEqual(tags.filter((line) => line.startsWith('E: ')), []);
  assert.equal(result.status, 0, `lintian: ${result.stdout}${result.stderr}`);
});

test('the AppStream metadata validates and describes the program the desktop entry starts', () => {
  const file = path.join(contents, 'usr/share/metainfo/io.github.quorvel.BlackjackQuorvel.metainfo.xml');
  const result = spawnSync('appstreamcli', ['validate', '--no-net', file], { encoding: 'utf8' });
  assert.equal(result.status, 0, `appstreamcli validate:\n${result.stdout}${result.stderr}`);
  const xml = fs.readFileSync(file, 'utf8');
  assert.match(xml, /<id>io\.github\.quorvel\.BlackjackQuorvel<\/id>/);
  assert.match(xml, /<launchable type="desktop-id">blackjack-quorvel\.desktop<\/launchable>/);
  assert.ok(fs.existsSync(path.join(contents, 'usr/share/applications/blackjack-quorvel.desktop')));
  assert.match(xml, new RegExp(`<release version="${version.replace(/\./g, '\\.')}" date="\\d{4}-\\d{2}-\\d{2}"/>`));
  assert.match(xml, /<binary>blackjack-quorvel<\/binary>/);
  assert.ok(fs.existsSync(path.join(contents, 'usr/bin/blackjack-quorvel')));
});
