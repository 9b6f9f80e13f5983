// Her files as another user on the same machine would find them: what she
// creates is hers alone whatever the umask, and what is put where she writes
// (a FIFO, a link) neither blocks her nor turns her writes to another file.
// The program runs as an ordinary user (nobody under root), whom file modes
// bind.
// side by side: its own display and data homes, its own home and runtime folder for the ordinary user; it waits on saves and exits with generous limits only.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { lstatSync, mkdirSync, readFileSync, symlinkSync, unlinkSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { usePetFixture } from './fixture.mjs';
import { IDENTIFIER, asOrdinaryUser, findWindows, startPet } from './lib.mjs';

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

test('a start under umask 000 leaves her folders 0700 and her files 0600 (as an ordinary user)', async (t) => {
  const data = kit.makeDataHome(t);
  const user = ordinaryCommand(data, '000');
  // Her data and cache folders under her home, with the folders above them
  // that she makes herself.
  const { pet } = await kit.launch(t, {
    dataHome: data,
    program: user.program,
    args: user.args,
    env: { ...user.env, XDG_DATA_HOME: undefined },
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
