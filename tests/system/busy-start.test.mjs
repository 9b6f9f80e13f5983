// Her start on a busy machine, as at a login when everything starts at
// once: with a busy loop on every core beside her, and a new home whose
// media registry her web process must first build, her slow first load is
// waited for. Her web process is neither ended as unresponsive nor replaced,
// and she is shown and answers.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { availableParallelism } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import { usePetFixture } from './fixture.mjs';
import { petWindow, startPet, track, waitFor, webContentProcesses } from './lib.mjs';

const kit = usePetFixture();

test('on a machine with every core busy her first load is waited for: neither ended nor loaded again, she is shown and answers', async (t) => {
  const data = kit.makeDataHome(t);
  const home = join(data.dir, 'home');
  mkdirSync(home);
  const busy = Array.from({ length: availableParallelism() }, () =>
    track(spawn(process.execPath, ['-e', 'for (;;);'], { stdio: 'ignore', detached: true })),
  );
  t.after(() => {
    for (const loop of busy) loop.kill('SIGKILL');
  });

  kit.host.socket = null;
  const started = Date.now();
  const pet = startPet(kit.display, {
    dataHome: data.dir,
    env: { HOME: home, XDG_CACHE_HOME: undefined, VREK_PET_DEBUG: '1', VREK_PET_WS_URL: kit.host.url },
  });
  t.after(() => pet.kill());
  // Every web content process she has had, as often as it can be seen.
  const seen = new Set();
  const watcher = setInterval(() => {
    for (const pid of webContentProcesses(pet.child.pid)) seen.add(pid);
  }, 100);
  t.after(() => clearInterval(watcher));

  await petWindow(kit.display, { timeout: 300000 });
  console.log(`shown ${Date.now() - started} ms after her start`);
  await kit.host.connected(120000);
  // Two of the watch's rounds under the same load once she is up.
  await sleep(25000);
  const layout = await waitFor(() => kit.host.layout(10000).catch(() => null), { timeout: 60000, what: 'her page to answer' });
  assert.ok(layout.shown, 'she shows a picture');

  assert.equal(pet.exitCode, undefined, pet.stderr);
  assert.doesNotMatch(pet.stderr, /web content process of the pet window ended/);
  assert.equal(seen.size, 1, `one web content process all along (seen: ${[...seen]})`);
});

// A web process held still during her first load for longer than a loaded
// page is given to answer stands for a start slower still.
test('a first load whose web process is held still for 15 s is waited for: the same process goes on and shows her', async (t) => {
  const data = kit.makeDataHome(t);
  kit.host.socket = null;
  const pet = startPet(kit.display, { dataHome: data.dir, env: { VREK_PET_DEBUG: '1', VREK_PET_WS_URL: kit.host.url } });
  t.after(() => pet.kill());
  const held = await waitFor(() => webContentProcesses(pet.child.pid)[0], { timeout: 60000, interval: 5, what: 'her web content process' });
  // A helper stopped before it has told the engine its process id leaves the
  // engine waiting on it: a moment first.
  await sleep(300);
  process.kill(held, 'SIGSTOP');
  await sleep(15000);
  process.kill(held, 'SIGCONT');

  await petWindow(kit.display, { timeout: 120000 });
  await kit.host.connected(60000);
  assert.ok((await kit.host.layoutWhen((l) => l.shown, 'a picture shown', { timeout: 60000 })).shown);
  assert.deepEqual(webContentProcesses(pet.child.pid), [held]);
  assert.doesNotMatch(pet.stderr, /web content process of the pet window ended/);
});
