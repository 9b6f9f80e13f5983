// The program as `make install` lays it out: files under a staged prefix that
// the desktop's own validators accept, theme icons at every size, and the
// installed program, run from there, showing her in windows whose class is
// the one its desktop entry names, which starts it by its full path. Then
// `make uninstall` takes it all away, with the directories the install made.
// side by side: its own display and staged prefix; it waits on the installed program with generous limits only.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { accessSync, constants, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { delimiter, dirname, join, relative } from 'node:path';
import { usePetFixture } from './fixture.mjs';
import { BUILD, IDENTIFIER, ROOT, VERSION, findWindows, grabRegion, run, stillPicture, waitFor, windowInfo } from './lib.mjs';

const PREFIX = '/opt/vrek-mochito';
// The theme's folders and the size of the icon in each: one a size, and the
// double-density 128 (256 px shown at 128 logical pixels).
const THEME_ICONS = [...[16, 24, 32, 48, 64, 128, 256].map((n) => [`${n}x${n}`, n]), ['128x128@2', 256]];
const WINDOW_TITLES = { pet: 'vrek-Mochito', settings: 'vrek-mochito 设置', test: 'vrek-mochito 测试面板' };
// A component of its own name keeps the user's install_manifest.txt (that of
// a real `make install`) as it is; every install rule is in this component.
const COMPONENT = 'Unspecified';
const MANIFEST = join(BUILD, `install_manifest_${COMPONENT}.txt`);
// The folders each install of the component made, kept for its uninstall:
// each staged install here starts from none, so that the folders one noted
// under another DESTDIR are not taken for its own.
const DIRS_RECORD = join(BUILD, `install_dirs_${COMPONENT}.txt`);
// There before the install, as /usr/local/share is on most systems: the
// uninstall leaves it.
const EXISTING_DIR = 'share/icons';

let destdir;
let root; // the prefix inside destdir
const kit = usePetFixture();

const entry = () => readFileSync(join(root, 'share/applications', `${IDENTIFIER}.desktop`), 'utf8');
const entryKey = (key) => entry().match(new RegExp(`^${key}=(.*)$`, 'm'))?.[1];

function entriesUnder(dir, { directories }) {
  const found = [];
  for (const item of readdirSync(dir, { withFileTypes: true, recursive: true }))
    if (item.isDirectory() === directories) found.push(relative(dir, join(item.parentPath ?? item.path, item.name)));
  return found.sort();
}
const filesUnder = (dir) => entriesUnder(dir, { directories: false });

function runTool(command, args, env = process.env) {
  const result = spawnSync(command, args, { cwd: ROOT, env, encoding: 'utf8' });
  return { status: result.status, output: `${result.stdout}${result.stderr}` };
}

before(async () => {
  destdir = mkdtempSync(join(tmpdir(), 'vrek-install-'));
  root = join(destdir, PREFIX);
  mkdirSync(join(root, EXISTING_DIR), { recursive: true });
  rmSync(DIRS_RECORD, { force: true });
  const installed = runTool('cmake', ['--install', BUILD, '--prefix', PREFIX, '--component', COMPONENT], {
    ...process.env,
    DESTDIR: destdir,
  });
  assert.equal(installed.status, 0, installed.output);
});

after(() => {
  rmSync(destdir, { recursive: true, force: true });
});

test('the install puts the program, desktop entry, metainfo and icons under the prefix, all valid', () => {
  assert.deepEqual(
    filesUnder(destdir),
    [
      'bin/vrek-mochito',
      'lib/vrek-mochito/web-extension/vrek-mochito-web-extension.so',
      `share/applications/${IDENTIFIER}.desktop`,
      ...THEME_ICONS.map(([dir]) => `share/icons/hicolor/${dir}/apps/${IDENTIFIER}.png`),
      'share/man/man1/vrek-mochito.1',
      `share/metainfo/${IDENTIFIER}.metainfo.xml`,
    ]
      .map((file) => join(PREFIX.slice(1), file))
      .sort(),
  );

  const desktop = runTool('desktop-file-validate', [join(root, 'share/applications', `${IDENTIFIER}.desktop`)]);
  assert.deepEqual(desktop, { status: 0, output: '' });
  const metainfo = join(root, 'share/metainfo', `${IDENTIFIER}.metainfo.xml`);
  const appstream = runTool('appstreamcli', ['validate', '--no-net', '--pedantic', '--explain', metainfo]);
  assert.equal(appstream.status, 0, appstream.output);
  assert.doesNotMatch(appstream.output, /^[EWIP]: /m);

  // What ties the three together: the entry's name, icon and window class are
  // the identifier, and the metainfo's release is the version being built.
  assert.equal(entryKey('Name'), 'vrek-Mochito');
  assert.equal(entryKey('Exec'), `${PREFIX}/bin/vrek-mochito`);
  assert.equal(entryKey('TryExec'), entryKey('Exec'));
  assert.equal(entryKey('Icon'), IDENTIFIER);
  assert.equal(entryKey('StartupWMClass'), IDENTIFIER);
  const xml = readFileSync(metainfo, 'utf8');
  assert.match(xml, new RegExp(`<id>${IDENTIFIER}</id>`));
  assert.match(xml, new RegExp(`<launchable type="desktop-id">${IDENTIFIER}.desktop</launchable>`));
  assert.equal(xml.match(/<release version="([^"]+)" date="\d{4}-\d\d-\d\d"/)?.[1], VERSION);
});

test('her web-process extension, a module (not executable), and its folders are writable by their owner alone', () => {
  const extension = join(root, 'lib/vrek-mochito/web-extension/vrek-mochito-web-extension.so');
  assert.equal(statSync(extension).mode & 0o777, 0o644);
  for (let path = extension; path !== root; path = dirname(path)) {
    const mode = statSync(path).mode & 0o777;
    assert.equal(mode & 0o022, 0, `${relative(root, path)} is mode ${mode.toString(8)}`);
  }
});

test('the desktop entry starts the installed program by its path, with the prefix not on the PATH', () => {
  assert.ok(!process.env.PATH.split(delimiter).includes(join(PREFIX, 'bin')), 'the prefix is not on the PATH');
  // What a menu does with TryExec and Exec: a path is taken as it is.
  for (const key of ['TryExec', 'Exec']) {
    const program = join(destdir, entryKey(key));
    assert.ok(statSync(program).isFile(), `${key} names the installed program`);
    accessSync(program, constants.X_OK);
  }
});

test('each theme icon is a PNG of its directory size with an alpha channel', () => {
  const icons = join(root, 'share/icons/hicolor');
  const found = THEME_ICONS.map(([dir]) => `${dir} ${run('identify', ['-format', '%m %wx%h %A', join(icons, `${dir}/apps/${IDENTIFIER}.png`)])}`);
  assert.deepEqual(
    found,
    THEME_ICONS.map(([dir, n]) => `${dir} PNG ${n}x${n} True`),
  );
});

// Pixels of a window's rectangle that differ from the same rectangle a moment
// later, once the window is gone.
function changedPixels(before, after) {
  let changed = 0;
  for (let i = 0; i < before.length; i += 3)
    if (before[i] !== after[i] || before[i + 1] !== after[i + 1] || before[i + 2] !== after[i + 2]) changed += 1;
  return changed;
}

const wmClass = (id) => run('xprop', ['-id', id, 'WM_CLASS'], kit.display.env).trim();

test('the installed program, run from the prefix, shows her; her windows carry the entry’s class', async (t) => {
  const { display, host } = kit;
  // Out of the source tree: the installed program carries its own assets.
  const { pet, id: petId } = await kit.launch(t, { program: join(root, 'bin/vrek-mochito') });
  const rect = windowInfo(display, petId);
  const shown = await stillPicture(display, petId, { what: 'her picture on the installed program’s window' });

  host.send({ type: 'debug-open-settings' });
  host.send({ type: 'debug-test', payload: { cmd: 'open-test' } });
  const ids = { pet: petId };
  for (const label of ['settings', 'test'])
    ids[label] = await waitFor(() => findWindows(display, WINDOW_TITLES[label], { onlyVisible: true })[0], {
      what: `the ${label} window`,
    });
  const expected = `WM_CLASS(STRING) = "${IDENTIFIER}", "${entryKey('StartupWMClass')}"`;
  assert.deepEqual(
    Object.fromEntries(Object.entries(ids).map(([label, id]) => [label, wmClass(id)])),
    { pet: expected, settings: expected, test: expected },
  );
  assert.equal(pet.exitCode, undefined, pet.stderr);

  await pet.kill();
  await waitFor(() => findWindows(display, WINDOW_TITLES.pet).length === 0, { what: 'the pet window to go' });
  // She stands in the lower part of her window, on a few per cent of it;
  // the rest of the transparent window shows the desktop, once it is drawn
  // again where she stood.
  const hers = () => changedPixels(shown, grabRegion(display, rect)) / (rect.width * rect.height);
  await waitFor(() => hers() > 0.03, { timeout: 5000, what: 'the desktop drawn where she stood' }).catch(() => {});
  const share = hers();
  assert.ok(share > 0.03 && share < 0.5, `${(share * 100).toFixed(1)} % of her window was hers`);
});

test('make uninstall removes every installed file and the directories the install created, and no other', () => {
  const removed = runTool('make', ['-s', 'uninstall', `INSTALL_MANIFEST=${MANIFEST}`, `DESTDIR=${destdir}`]);
  assert.equal(removed.status, 0, removed.output);
  assert.deepEqual(filesUnder(destdir), []);
  // The prefix and its share/icons were there before; nothing below is left.
  assert.deepEqual(entriesUnder(destdir, { directories: true }), [
    'opt',
    'opt/vrek-mochito',
    'opt/vrek-mochito/share',
    'opt/vrek-mochito/share/icons',
  ]);
});

test('an install into a DESTDIR that does not exist yet ends, and its uninstall removes every folder it made', () => {
  const fresh = join(destdir, 'made-by-the-install', 'stage');
  rmSync(DIRS_RECORD, { force: true });
  // A hang here was a walk up from the prefix that never stopped at the root.
  const installed = spawnSync('cmake', ['--install', BUILD, '--prefix', PREFIX, '--component', COMPONENT], {
    cwd: ROOT,
    env: { ...process.env, DESTDIR: fresh },
    encoding: 'utf8',
    timeout: 600_000,
  });
  assert.equal(installed.status, 0, `${installed.error ?? ''}${installed.stdout}${installed.stderr}`);
  assert.ok(statSync(join(fresh, PREFIX, 'bin/vrek-mochito')).isFile());

  const removed = runTool('make', ['-s', 'uninstall', `INSTALL_MANIFEST=${MANIFEST}`, `DESTDIR=${fresh}`]);
  assert.equal(removed.status, 0, removed.output);
  assert.deepEqual(entriesUnder(fresh, { directories: true }), []);
  assert.deepEqual(filesUnder(fresh), []);
});
