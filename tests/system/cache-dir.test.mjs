// Where the engine keeps its files: the disk cache under $XDG_CACHE_HOME in a
// folder named by the identifier, and local storage (her stored position)
// in the data folder, kept across restarts; a cache that an earlier version
// left in the data folder goes.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import { startFakeHost } from './fake-host.mjs';
import { IDENTIFIER, dragPointer, findWindows, makeDataHome, startDisplay, startPet, waitFor, windowInfo } from './lib.mjs';

let display;
let data;
let host;

before(async () => {
  display = await startDisplay({ width: 1920, height: 1080 });
  data = makeDataHome();
  host = await startFakeHost();
});

after(async () => {
  await host?.close();
  await display?.stop();
  data?.cleanup();
});

const cacheHome = () => join(data.dir, 'xdg-cache');
const dataDir = () => join(data.dir, IDENTIFIER);

async function launch() {
  host.socket = null;
  const pet = startPet(display, {
    dataHome: data.dir,
    env: { VREK_PET_DEBUG: '1', VREK_PET_WS_URL: host.url, XDG_CACHE_HOME: cacheHome() },
  });
  const id = await waitFor(() => findWindows(display, 'vrek-Mochito', { onlyVisible: true })[0], {
    timeout: 30000,
    what: 'the pet window to be shown',
  });
  await host.connected();
  return { pet, id };
}

test('the cache goes under XDG_CACHE_HOME, none into the data folder, and her stored position survives a restart', async (t) => {
  let { pet, id } = await launch();
  t.after(() => pet.kill());
  // The page reports her solid area shortly after the first layout.
  await sleep(1500);
  const first = windowInfo(display, id);
  const from = { x: first.x + Math.round(first.width / 2), y: first.y + first.height - 73 };
  await dragPointer(display, from, { x: from.x - 700, y: from.y - 300 });
  // Settled where she was let go, and stored.
  await sleep(1500);
  const moved = windowInfo(display, id);
  assert.ok(moved.x < first.x - 600, `the window followed the drag (x ${moved.x})`);
  await pet.kill('SIGTERM');

  const cache = join(cacheHome(), IDENTIFIER);
  assert.ok(existsSync(cache), `the engine's cache is in ${cache}`);
  assert.ok(readdirSync(cache).length > 0, 'the engine wrote its cache there');
  const inData = readdirSync(dataDir());
  assert.ok(inData.includes('webview'), `local storage stays in the data folder (${inData})`);
  assert.ok(!inData.includes('webview-cache'), `no cache in the data folder (${inData})`);

  // As an earlier version left it: a cache beside the data.
  mkdirSync(join(dataDir(), 'webview-cache', 'WebKitCache'), { recursive: true });
  writeFileSync(join(dataDir(), 'webview-cache', 'WebKitCache', 'entry'), 'old');
  ({ pet, id } = await launch());
  const again = await waitFor(
    () => {
      const g = windowInfo(display, id);
      return g.x === moved.x && g.y === moved.y ? g : null;
    },
    { timeout: 10000, what: `her stored place ${moved.x},${moved.y} after the restart` },
  );
  assert.deepEqual([again.x, again.y], [moved.x, moved.y]);
  assert.ok(!existsSync(join(dataDir(), 'webview-cache')), 'the old cache in the data folder is gone');
  assert.equal(pet.exitCode, undefined, pet.stderr);
});
