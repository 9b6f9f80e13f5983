// Her pages call the program through her web-process extension: a program
// that cannot find it, or whose engine cannot load it, ends its start with
// 101 and a line that says so, never as a pet whose pages cannot call.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { copyFileSync, mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { usePetFixture } from './fixture.mjs';
import { PROGRAM, findWindows, makeDataHome, startPet } from './lib.mjs';

const kit = usePetFixture({ host: false });
const EXTENSION = 'vrek-mochito-web-extension.so';

// The program copied into a folder of its own, out of the build tree.
function programAlone(data) {
  const bin = join(data.dir, 'bin');
  mkdirSync(bin);
  const program = join(bin, 'vrek-mochito');
  copyFileSync(PROGRAM, program);
  return { bin, program };
}

async function assertFailedStart(pet, message) {
  assert.equal(await pet.waitExit(60000), 101, pet.stderr);
  assert.match(pet.stderr, message);
  assert.deepEqual(findWindows(kit.display, 'vrek-Mochito', { onlyVisible: true }), []);
}

test('without her extension beside her or installed, the start ends with 101, naming where she looked', async (t) => {
  const data = makeDataHome();
  t.after(data.cleanup);
  const { bin, program } = programAlone(data);
  const pet = startPet(kit.display, { dataHome: join(data.dir, 'home'), program });
  t.after(() => pet.kill());
  await assertFailedStart(pet, /^error while running application: the web process extension vrek-mochito-web-extension\.so is in none of /m);
  assert.ok(pet.stderr.includes(join(bin, 'web-extension')), pet.stderr);
  assert.ok(pet.stderr.includes(join(data.dir, 'lib/vrek-mochito/web-extension')), pet.stderr);
});

test('an extension the engine cannot load ends the start with 101 once her page has loaded without it', async (t) => {
  const data = makeDataHome();
  t.after(data.cleanup);
  const { bin, program } = programAlone(data);
  const dir = join(bin, 'web-extension');
  mkdirSync(dir);
  writeFileSync(join(dir, EXTENSION), 'not a shared module\n');
  const pet = startPet(kit.display, { dataHome: join(data.dir, 'home'), program });
  t.after(() => pet.kill());
  await assertFailedStart(
    pet,
    new RegExp(`^the web process extension in ${dir.replace(/[.]/g, '\\.')} was not loaded: the pages cannot call the program$`, 'm'),
  );
});
