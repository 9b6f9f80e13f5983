import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createMediaSource } from '../../src/pet/stage/media-source.js';
import { createSounds } from '../../src/pet/narration/sounds.js';

class FakeAudio {
  src = '';
  muted = false;
  currentTime = 0;
  play() {
    return Promise.resolve();
  }
  pause() {}
}

test('after the engine lost the media, the sounds made before are made again from new media; none before their first use', async () => {
  let made = 0;
  const mediaSource = createMediaSource({
    fetchImpl: async () => ({ ok: true, blob: async () => 'sound' }),
    createObjectUrl: () => `blob:${(made += 1)}`,
  });
  const sounds = createSounds({ state: { settings: { sound: true } }, mediaSource, makeAudio: () => new FakeAudio() });

  sounds.remakeSounds();
  assert.equal(sounds.doneAudio, null, 'nothing is made before the first use');

  sounds.playDoneSound();
  const before = sounds.doneAudio;
  await before.sourceReady;
  mediaSource.forgetAll();
  sounds.remakeSounds();
  assert.notEqual(sounds.doneAudio, before);
  await sounds.doneAudio.sourceReady;
  await sounds.lowAudio.sourceReady;
  const sources = new Set([before.src, sounds.doneAudio.src, sounds.lowAudio.src]);
  assert.equal(sources.size, 3, `new media: ${[...sources]}`);
});
