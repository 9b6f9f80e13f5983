// As users run her (no debug mode, whose frame callbacks keep the page
// painting): once the host works, her typing intro plays to its end and the
// typing loop follows and keeps moving. The picture is read off the screen.
// Three pets start at once, on displays of their own, because a clip whose
// end is lost by the engine shows only in some starts, and more under load.
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import { startFakeHost } from './fake-host.mjs';
import { grabRegion, makeDataHome, startDisplay, windowInfo } from './lib.mjs';

const PETS = 3;
const INTRO_MS = 9500; // typing-intro.webm
const SAMPLES = 6;
const SAMPLE_MS = 700;

async function typingPictures() {
  const display = await startDisplay({ width: 1920, height: 1080 });
  const host = await startFakeHost();
  const dataHome = makeDataHome();
  let pet;
  try {
    let id;
    ({ pet, id } = await host.launchPet(display, dataHome, { env: { VREK_PET_DEBUG: undefined } }));
    await sleep(4000);
    host.send({ type: 'working', active: true });
    await sleep(INTRO_MS + 3000);
    const { x, y, width, height } = windowInfo(display, id);
    const pictures = new Set();
    for (let i = 0; i < SAMPLES; i++) {
      pictures.add(createHash('sha1').update(grabRegion(display, { x, y, width, height })).digest('hex'));
      await sleep(SAMPLE_MS);
    }
    return pictures.size;
  } finally {
    await pet?.kill();
    await host.close();
    await display.stop();
    dataHome.cleanup();
  }
}

test('her typing loop follows the intro and keeps moving', async () => {
  const counts = await Promise.all(Array.from({ length: PETS }, () => typingPictures()));
  for (const count of counts) {
    assert.ok(count >= SAMPLES - 2, `${count} different pictures in ${SAMPLES} samples ${SAMPLE_MS} ms apart: ${counts}`);
  }
});
