// Her files as another user on the same machine would find them: what she
// creates is hers alone whatever the umask, and what is put where she writes
// (a FIFO, a link) neither blocks her nor turns her writes to another file.
// The program runs as an ordinary user (nobody under root), whom file modes
// bind.
// side by side: its own display and data homes, its own home and runtime folder for the ordinary user; it waits on saves and exits with generous limits only.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn, spawnSync } from 'node:child_process';
import { chmodSync, existsSync, lstatSync, mkdirSync, readdirSync, readFileSync, symlinkSync, unlinkSync, writeFileSync } from 'node:fs';
import { join, relative } from 'node:path';
import { usePetFixture } from './fixture.mjs';
import { IDENTIFIER, asOrdinaryUser, findWindows, run, startPet, waitFor, windowInfo } from './lib.mjs';

const kit = usePetFixture();

// The program as the ordinary user runs it, under the given umask.
function ordinaryCommand(data, umask) {
  const user = asOrdinaryUser(data);
  if (umask === undefined) return user;
  return { ...user, program: 'sh', args: ['-c', `umask ${umask} && exec "$@"`, 'sh', user.program, ...user.args] };
}

const modeOf = (path) => lstatSync(path).mode & 0o7777;
// Whether anything, a dangling link too, stands at the path.
function present(path) {
  try {
    lstatSync(path);
    return true;
  } catch {
    return false;
  }
}
const trySave = (settings) => kit.host.ask({ type: 'debug-settings', set: settings }, 'settings');

// A browser registered for https links, outside her home, that writes the
// umask it was started with to `reported`.
function fakeBrowser(dir, reported) {
  const browser = join(dir, 'browser');
  writeFileSync(browser, `#!/bin/sh\numask > '${reported}.tmp' && mv '${reported}.tmp' '${reported}'\n`, { mode: 0o755 });
  mkdirSync(join(dir, 'data/applications'), { recursive: true });
  mkdirSync(join(dir, 'config'), { recursive: true });
  writeFileSync(
    join(dir, 'data/applications/fake-browser.desktop'),
    `[Desktop Entry]\nType=Application\nName=Fake browser\nExec=${browser} %u\nMimeType=x-scheme-handler/https;\n`,
  );
  writeFileSync(join(dir, 'config/mimeapps.list'), '[Default Applications]\nx-scheme-handler/https=fake-browser.desktop\n');
  return { XDG_DATA_DIRS: `${join(dir, 'data')}:/usr/local/share:/usr/share`, XDG_CONFIG_DIRS: join(dir, 'config') };
}

// Everything under `dir` that the group or others may write, links aside.
function writableByOthers(dir) {
  const found = [];
  for (const entry of readdirSync(dir, { recursive: true })) {
    const path = join(dir, entry);
    const info = lstatSync(path);
    if (!info.isSymbolicLink() && (info.mode & 0o022) !== 0) found.push(`${relative(dir, path)} ${(info.mode & 0o7777).toString(8)}`);
  }
  return found;
}

// Opens the host's page from her menu: its first item once the host has
// told its address.
async function openHostPage(id) {
  kit.host.send({ type: 'web-url', url: 'https://vrek.test/' });
  const layout = await kit.host.layout();
  const win = windowInfo(kit.display, id);
  // Near her top, so that her menu opens at the pointer.
  const at = { x: Math.round(win.x + layout.spriteLeft + layout.spriteW / 2), y: Math.round(win.y + layout.spriteTop + 12) };
  const xdotool = (...args) => run('xdotool', args.map(String), kit.display.env);
  xdotool('mousemove', at.x, at.y);
  await kit.host.pointerAt(at.x, at.y, { solid: true });
  xdotool('click', 3);
  await kit.host.layoutWhen((now) => now.menuOpen, 'her menu to open');
  xdotool('mousemove', at.x + 20, at.y + 16, 'click', 1);
}

test('under umask 000 her folders are 0700, her files 0600, nothing she or her engine makes is writable by others, and the browser she opens gets 000 back (as an ordinary user)', async (t) => {
  const data = kit.makeDataHome(t);
  const reported = join(data.dir, 'browser-umask');
  const handlers = fakeBrowser(data.dir, reported);
  const user = ordinaryCommand(data, '000');
  // Her data and cache folders under her home, with the folders above them
  // that she makes herself.
  const { pet, id } = await kit.launch(t, {
    dataHome: data,
    program: user.program,
    args: user.args,
    env: { ...user.env, ...handlers, XDG_DATA_HOME: undefined },
    settle: false,
  });
  const settings = await kit.host.settings();
  assert.deepEqual(await trySave({ ...settings, bubble_ms: 7000 }), { ...settings, bubble_ms: 7000 }, 'the save is taken');
  const home = join(data.dir, 'home');
  const folders = ['.local', '.local/share', `.local/share/${IDENTIFIER}`, `.local/share/${IDENTIFIER}/plugins`, `.local/share/${IDENTIFIER}/webview`, '.cache', `.cache/${IDENTIFIER}`];
  const files = [`.local/share/${IDENTIFIER}/pet.lock`, `.local/share/${IDENTIFIER}/settings.json`];
  const modes = Object.fromEntries([...folders, ...files].map((name) => [name, modeOf(join(home, name)).toString(8)]));
  const wanted = Object.fromEntries([...folders.map((name) => [name, '700']), ...files.map((name) => [name, '600'])]);
  assert.deepEqual(modes, wanted, pet.stderr);

  await openHostPage(id);
  await waitFor(() => existsSync(reported), { timeout: 30000, what: 'the browser to start' });
  assert.equal(readFileSync(reported, 'utf8'), '0000\n', 'the browser has the umask she was started with');
  // Her engine's media framework keeps the registry of the plugins it loads
  // in her cache.
  await waitFor(() => existsSync(join(home, '.cache/gstreamer-1.0')), { timeout: 30000, what: 'the media registry' });
  assert.deepEqual(writableByOthers(home), [], 'nothing in her home is writable by others');
  assert.equal(pet.exitCode, undefined, pet.stderr);
});

test('an earlier version\'s open folders and lock are narrowed at the start, and a lock another user holds ends it with a reason (as an ordinary user)', { skip: process.getuid() !== 0 && 'another user is needed: runs as root' }, async (t) => {
  const data = kit.makeDataHome(t);
  const dir = data.rendezvous;
  const lock = join(dir, 'pet.lock');
  const settingsFile = join(dir, 'settings.json');
  mkdirSync(join(dir, 'plugins'), { recursive: true });
  writeFileSync(lock, '');
  writeFileSync(settingsFile, '{}');
  const user = ordinaryCommand(data);
  for (const [path, mode] of [[dir, 0o777], [join(dir, 'plugins'), 0o777], [lock, 0o666], [settingsFile, 0o666]]) chmodSync(path, mode);
  // Another user took her lock while it was open to all: under root, root.
  const holder = spawn('flock', ['-x', lock, 'sleep', '600'], { stdio: 'ignore', detached: true });
  t.after(() => {
    try {
      process.kill(-holder.pid, 'SIGKILL');
    } catch {
      // already ended
    }
  });
  await waitFor(() => spawnSync('flock', ['-n', '-E', '3', lock, 'true']).status === 3, { what: 'the other user to hold the lock' });

  const pet = startPet(kit.display, { dataHome: data.dir, program: user.program, args: user.args, env: user.env });
  t.after(() => pet.kill());
  assert.equal(await pet.waitExit(30000), 101, pet.stderr);
  const said = pet.stderr.split('\n').filter((line) => line.includes('pet.lock'));
  assert.deepEqual(said, [`Failed to setup app: error encountered during setup hook: cannot lock ${lock}: it is held by another user`]);
  assert.deepEqual(findWindows(kit.display, 'vrek-Mochito'), [], 'no window was made');
  const modes = Object.fromEntries([dir, join(dir, 'plugins'), lock, settingsFile].map((path) => [relative(data.dir, path), modeOf(path).toString(8)]));
  assert.deepEqual(modes, { [IDENTIFIER]: '700', [`${IDENTIFIER}/plugins`]: '700', [`${IDENTIFIER}/pet.lock`]: '600', [`${IDENTIFIER}/settings.json`]: '600' });
});

test('a FIFO at pet.lock ends the start at once with one line and the start-up failure code (as an ordinary user)', async (t) => {
  const data = kit.makeDataHome(t);
  mkdirSync(data.rendezvous, { recursive: true });
  const lock = join(data.rendezvous, 'pet.lock');
  execFileSync('mkfifo', ['-m', '666', lock]);
  const user = ordinaryCommand(data);
  const pet = startPet(kit.display, { dataHome: data.dir, program: user.program, args: user.args, env: user.env });
  t.after(() => pet.kill());
  // A start that hangs on the FIFO never ends; the bound only catches that.
  assert.equal(await pet.waitExit(30000), 101, pet.stderr);
  const said = pet.stderr.split('\n').filter((line) => line.includes('pet.lock'));
  assert.deepEqual(said, [`Failed to setup app: error encountered during setup hook: cannot lock ${lock}: it is not a regular file`]);
  assert.deepEqual(findWindows(kit.display, 'vrek-Mochito'), [], 'no window was made');
});

test('a FIFO or a link at settings.json.tmp, and a link someone else made at settings.json, neither block her save nor turn it (as an ordinary user)', async (t) => {
  const data = kit.makeDataHome(t);
  mkdirSync(data.rendezvous, { recursive: true });
  // A file of hers that the links lead to.
  const hers = join(data.dir, 'hers.txt');
  writeFileSync(hers, 'hers');
  const user = ordinaryCommand(data);
  const { pet } = await kit.launch(t, { dataHome: data, program: user.program, args: user.args, env: user.env, settle: false });
  const file = join(data.rendezvous, 'settings.json');
  const temp = `${file}.tmp`;
  const defaults = await kit.host.settings();
  // Planted while she runs: her start removes what it finds at the
  // temporary name. Under root the links are root's, not hers.
  const plants = [
    ['a FIFO at settings.json.tmp', () => execFileSync('mkfifo', ['-m', '666', temp])],
    ['a link to her file at settings.json.tmp', () => symlinkSync(hers, temp)],
    ['a link to /dev/null at settings.json.tmp', () => symlinkSync('/dev/null', temp)],
  ];
  // A link she made herself is one she keeps and writes through.
  if (process.getuid() === 0) {
    plants.push([
      'a link to her file at settings.json',
      () => {
        unlinkSync(file);
        symlinkSync(hers, file);
      },
    ]);
  }
  let bubbleMs = 6000;
  for (const [what, plantIt] of plants) {
    plantIt();
    bubbleMs += 100;
    const wanted = { ...defaults, bubble_ms: bubbleMs };
    assert.deepEqual(await trySave(wanted), wanted, `${what}: the save is taken`);
    assert.ok(lstatSync(file).isFile(), `${what}: settings.json is a file of her own`);
    assert.deepEqual(JSON.parse(readFileSync(file, 'utf8')), wanted, what);
    assert.equal(readFileSync(hers, 'utf8'), 'hers', `${what}: the file a link led to is untouched`);
    assert.equal(present(temp), false, `${what}: nothing is left at the temporary name`);
  }
  assert.equal(pet.exitCode, undefined, pet.stderr);
});
