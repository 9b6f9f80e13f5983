// The Debian package as `make deb` builds it: lintian finds no error and no
// warning in it; it carries her program, her web-process extension as a
// module (not executable) in the architecture's library folder, her manual
// page, changelog and copyright; its Depends name her libraries and her
// run-time packages. Unpacked with dpkg -x, the program runs from there as
// an ordinary user: beside the host she shows her first picture, and with no
// host she says on standard error why she goes.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { chmodSync, mkdirSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { gunzipSync } from 'node:zlib';
import { usePetFixture } from './fixture.mjs';
import { ARTIFACTS, IDENTIFIER, ROOT, VERSION, asOrdinaryCommand, asOrdinaryUser, run, stillPicture } from './lib.mjs';

const kit = usePetFixture();
const multiarch = run('dpkg-architecture', ['-q', 'DEB_HOST_MULTIARCH']).trim();
const EXTENSION = `usr/lib/${multiarch}/vrek-mochito/web-extension/vrek-mochito-web-extension.so`;

let deb;
let unpacked;

function runTool(command, args, options = {}) {
  const result = spawnSync(command, args, { cwd: ROOT, encoding: 'utf8', maxBuffer: 64 << 20, ...options });
  return { status: result.status, stdout: result.stdout ?? '', output: `${result.stdout}${result.stderr}` };
}

// The package build takes minutes: run beside the event loop, which keeps
// the fixture's display and host going.
function buildPackage(jobs) {
  const child = spawn('tools/make-deb', [jobs], { cwd: ROOT, stdio: ['ignore', 'pipe', 'pipe'] });
  let stdout = '';
  let output = '';
  child.stdout.on('data', (d) => {
    stdout += d;
    output += d;
  });
  child.stderr.on('data', (d) => (output += d));
  return new Promise((resolveBuilt) => child.on('close', (status) => resolveBuilt({ status, stdout, output })));
}

before(async () => {
  await kit.ready;
  const jobs = process.env.JOBS || String(Math.max(1, Math.floor(spawnSync('nproc', { encoding: 'utf8' }).stdout / 2)));
  const built = await buildPackage(jobs);
  mkdirSync(ARTIFACTS, { recursive: true });
  writeFileSync(join(ARTIFACTS, 'make-deb.log'), built.output);
  assert.equal(built.status, 0, built.output.slice(-4000));
  deb = built.stdout.trim().split('\n').at(-1);
  assert.match(deb, new RegExp(`/vrek-mochito_${VERSION.replace(/\./g, '\\.')}_[a-z0-9]+\\.deb$`), 'the last line names the package');

  // Readable by the ordinary user who runs her from it.
  unpacked = mkdtempSync(join(tmpdir(), 'vrek-deb-'));
  chmodSync(unpacked, 0o755);
  const extracted = runTool('dpkg', ['-x', deb, unpacked]);
  assert.equal(extracted.status, 0, extracted.output);
});

after(() => {
  if (unpacked) rmSync(unpacked, { recursive: true, force: true });
});

test('lintian reports no error and no warning, and no missing hardening', () => {
  const lintian = runTool('lintian', ['--pedantic', '--display-info', '--tag-display-limit', '0', deb]);
  writeFileSync(join(ARTIFACTS, 'lintian.txt'), lintian.output);
  assert.doesNotMatch(lintian.output, /^[EW]: /m, lintian.output);
  assert.doesNotMatch(lintian.output, /hardening-no-/, lintian.output);
});

test('the package carries the program, her extension as a module, her manual page, changelog and copyright', () => {
  assert.equal(statSync(join(unpacked, 'usr/bin/vrek-mochito')).mode & 0o777, 0o755);
  assert.equal(statSync(join(unpacked, EXTENSION)).mode & 0o777, 0o644);
  const manual = gunzipSync(readFileSync(join(unpacked, 'usr/share/man/man1/vrek-mochito.1.gz'))).toString();
  assert.match(manual, new RegExp(`^\\.TH VREK-MOCHITO 1 .*"vrek-Mochito ${VERSION}"`, 'm'));
  for (const topic of ['VREK_PET_WS_URL', 'VREK_PET_DEBUG', 'settings.json', 'lines.json', 'plugins/', '101'])
    assert.ok(manual.includes(topic), `the manual page tells of ${topic}`);

  const doc = join(unpacked, 'usr/share/doc/vrek-mochito');
  const changelog = gunzipSync(readFileSync(join(doc, 'changelog.gz'))).toString();
  assert.equal(changelog.split('\n')[0], `vrek-mochito (${VERSION}) unstable; urgency=medium`);
  const copyright = readFileSync(join(doc, 'copyright'), 'utf8');
  assert.match(copyright, /^Format: https:\/\/www\.debian\.org\/doc\/packaging-manuals\/copyright-format\/1\.0\/$/m);
  assert.match(copyright, /^License: LicenseRef-proprietary$/m);

  const entry = readFileSync(join(unpacked, 'usr/share/applications', `${IDENTIFIER}.desktop`), 'utf8');
  assert.match(entry, /^Exec=\/usr\/bin\/vrek-mochito$/m);
});

test('Depends: her libraries as dpkg-shlibdeps finds them, the media plugins she plays with and her fonts', () => {
  const depends = run('dpkg-deb', ['-f', deb, 'Depends'])
    .trim()
    .split(/,\s*/)
    .map((item) => item.split(' ')[0]);
  for (const library of ['libc6', 'libstdc++6', 'libgtk-3-0', 'libwebkit2gtk-4.1-0', 'libbrotli1', 'libx11-6', 'libxss1', 'libxi6'])
    assert.ok(depends.includes(library), `${library} in ${depends.join(', ')}`);
  const runTime = depends.filter((name) => name.startsWith('gstreamer') || name.startsWith('fonts-'));
  assert.deepEqual(runTime.sort(), [
    'fonts-noto-cjk',
    'fonts-noto-color-emoji',
    'gstreamer1.0-plugins-bad',
    'gstreamer1.0-plugins-base',
    'gstreamer1.0-plugins-good',
  ]);
});

// The unpacked program as an ordinary user, with a home and data home of hers.
function unpackedProgram(t) {
  const data = kit.makeDataHome(t);
  const { env } = asOrdinaryUser(data);
  return { data, env, ...asOrdinaryCommand(join(unpacked, 'usr/bin/vrek-mochito')) };
}

test('unpacked, the program runs as an ordinary user beside the host and shows her first picture', async (t) => {
  const { data, env, program, args } = unpackedProgram(t);
  const { pet, id } = await kit.launch(t, { dataHome: data, env, program, args, settle: false });
  await stillPicture(kit.display, id, { what: 'her first picture from the unpacked program' });
  assert.equal(pet.exitCode, undefined, pet.stderr);
  assert.doesNotMatch(pet.stderr, /web process extension/);
});

test('unpacked and started with no host, she goes with exit status 0 and says once on standard error why', async (t) => {
  const { data, env, program, args } = unpackedProgram(t);
  const { pet } = await kit.start(t, { dataHome: data, env, program, args });
  // The 30 s of her rule, with room for a loaded machine.
  const code = await pet.waitExit(180000);
  assert.equal(code, 0, pet.stderr);
  assert.equal(pet.stderr.match(/^vrek-mochito: no VREK connected within 30 s of her start, so she closes;.*$/gm)?.length, 1, pet.stderr);
});
