// The engine's network process holds the media she has played; when it ends,
// she makes them again and plays every clip as before, without a blank frame,
// and links to the host again. The picture is read off the screen.
// side by side: its own display, data home and caches; its waits for clips and links are 10 s and longer, and it counts pictures 700 ms apart and blank frames, which a loaded machine does not change.
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import { usePetFixture } from './fixture.mjs';
import { grabRegion, networkProcesses, screenshot, waitFor, windowInfo } from './lib.mjs';

const SPRITE_HEIGHT = 146; // default settings on a 1920 × 1080 monitor
const DONE_MS = 6600; // done.webm
const INTRO_MS = 9500; // typing-intro.webm
const IDLE_MS = 8000; // idle-1.webm
const SAMPLES = 6;
const SAMPLE_MS = 700;

const kit = usePetFixture({ display: { width: 1920, height: 1080 } });

// How many different pictures of the character (the bubble above her left
// out) SAMPLES samples SAMPLE_MS apart show.
async function differentPictures(id) {
  const { x, y, width, height } = windowInfo(kit.display, id);
  const sprite = { x, y: y + height - SPRITE_HEIGHT, width, height: SPRITE_HEIGHT };
  const pictures = new Set();
  for (let i = 0; i < SAMPLES; i++) {
    pictures.add(createHash('sha1').update(grabRegion(kit.display, sprite)).digest('hex'));
    await sleep(SAMPLE_MS);
  }
  return pictures.size;
}

async function waitForMotion(action, timeout = 10000) {
  await waitFor(async () => (await kit.host.layout(2000).catch(() => null))?.action === action, {
    timeout,
    interval: 200,
    what: `the ${action} clip to be asked for`,
  });
}

// The blank frames counted since the last clear (debug mode).
async function blankFramesSince({ clear = false } = {}) {
  return (await kit.host.request({ type: 'debug-trace', clear }, 'trace')).reply.blankFrames;
}

async function doneClipPictures(id) {
  kit.host.send({ type: 'task-complete', title: '整理周报', outcome: 'success' });
  await waitForMotion('done');
  await sleep(500);
  const count = await differentPictures(id);
  await sleep(DONE_MS);
  return count;
}

async function typingPictures(id) {
  kit.host.send({ type: 'working', active: true });
  await waitForMotion('typing-intro');
  await sleep(1000);
  const intro = await differentPictures(id);
  await waitForMotion('typing-loop', INTRO_MS + 5000);
  await sleep(1000);
  const loop = await differentPictures(id);
  kit.host.send({ type: 'working', active: false });
  return { intro, loop };
}

test('after the network process ends, the done and typing clips play again and the host link is back', async (t) => {
  const { pet, id } = await kit.launch(t);

  const before = { done: await doneClipPictures(id), ...(await typingPictures(id)) };
  await sleep(2000);

  const [network] = networkProcesses(pet.child.pid);
  assert.ok(network, 'the program has a network process');
  const connections = kit.host.connections;
  process.kill(network, 'SIGKILL');
  await waitFor(() => kit.host.connections > connections, { timeout: 15000, what: 'the host link to be back' });
  await blankFramesSince({ clear: true });

  const afterLoss = { done: await doneClipPictures(id), ...(await typingPictures(id)) };
  screenshot(kit.display, 'network-process-recovered');
  const blankFrames = await blankFramesSince();

  const summary = JSON.stringify({ before, afterLoss, blankFrames });
  console.log(`different pictures in ${SAMPLES} samples: ${summary}`);
  for (const [clip, count] of Object.entries(afterLoss)) {
    assert.ok(count >= SAMPLES - 2, `${clip}: ${count} different pictures in ${SAMPLES} samples: ${summary}`);
  }
  assert.equal(blankFrames, 0, summary);
  assert.notDeepEqual(networkProcesses(pet.child.pid), [network]);
  assert.match(pet.stderr, /the web engine's network process ended; telling the pages to make their media again/);
  assert.equal(pet.exitCode, undefined);
});

test('the clip on screen when the network process ends goes on moving', async (t) => {
  const { pet, id } = await kit.launch(t);
  kit.host.send({ type: 'debug-test', payload: { cmd: 'play', id: 'idle-1', loop: true } });
  await waitForMotion('idle-1');
  await sleep(1000);
  await blankFramesSince({ clear: true });

  const connections = kit.host.connections;
  process.kill(networkProcesses(pet.child.pid)[0], 'SIGKILL');
  await waitFor(() => kit.host.connections > connections, { timeout: 15000, what: 'the host link to be back' });
  await sleep(IDLE_MS); // past the loop's start again
  const loop = await differentPictures(id);
  const blankFrames = await blankFramesSince();
  assert.ok(loop >= SAMPLES - 2, `${loop} different pictures in ${SAMPLES} samples`);
  assert.equal(blankFrames, 0);
  assert.equal((await kit.host.layout()).action, 'idle-1');
});
