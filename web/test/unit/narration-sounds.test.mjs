// The two sounds: loaded ahead without playing, primed muted at the first
// press, played on demand.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createPageState } from '../../src/pet/page-state.js';
import { createSounds } from '../../src/pet/narration/sounds.js';
import { createMediaSource } from '../../src/pet/stage/media-source.js';
import { settle } from './stage-fakes.mjs';

// An audio element as far as the sounds use it: its src attribute, loads,
// plays, and the events of a load that finished and of a play that ended.
class FakeAudio extends EventTarget {
  constructor() {
    super();
    this.attributes = new Map();
    this.preload = '';
    this.muted = false;
    this.paused = true;
    this.currentTime = 0;
    this.plays = [];
    this.loads = 0;
  }
  get src() {
    return this.attributes.get('src') ?? '';
  }
  set src(value) {
    this.attributes.set('src', value);
  }
  hasAttribute(name) {
    return this.attributes.has(name);
  }
  getAttribute(name) {
    return this.attributes.get(name) ?? null;
  }
  removeAttribute(name) {
    this.attributes.delete(name);
  }
  load() {
    this.loads += 1;
  }
  play() {
    this.plays.push({ src: this.src, muted: this.muted });
    this.paused = false;
    return Promise.resolve();
  }
  pause() {
    this.paused = true;
  }
  loaded() {
    this.dispatchEvent(new Event('loadeddata'));
  }
  end() {
    this.paused = true;
    this.dispatchEvent(new Event('ended'));
  }
}

function makeSounds() {
  const state = createPageState();
  const made = [];
  const sounds = createSounds({
    state,
    mediaSource: { mediaUrl: async (path) => `blob:${path}` },
    makeAudio: () => {
      const audio = new FakeAudio();
      made.push(audio);
      return audio;
    },
  });
  return { state, sounds, made };
}

test('loaded ahead: both sources set, nothing played, no sound object yet; once loaded they rest; the press primes those two', async () => {
  const { sounds, made } = makeSounds();
  sounds.prepareSounds();
  sounds.prepareSounds();
  await settle();
  assert.equal(made.length, 2);
  assert.deepEqual(
    made.map((a) => [a.src, a.preload, a.plays.length]),
    [
      ['blob:/音效/任务完成.mp3', 'auto', 0],
      ['blob:/音效/余额快用光了.mp3', 'auto', 0],
    ],
  );
  assert.equal(sounds.doneAudio, null);
  assert.equal(sounds.lowAudio, null);
  // Loaded, the engine has started: the elements give their sources back.
  for (const audio of made) audio.loaded();
  assert.deepEqual(
    made.map((a) => [a.hasAttribute('src'), a.loads]),
    [
      [false, 1],
      [false, 1],
    ],
  );

  sounds.ensureSounds();
  await settle();
  assert.equal(made.length, 2, 'the loaded elements are the sound objects');
  assert.deepEqual([sounds.doneAudio, sounds.lowAudio], made);
  assert.deepEqual(
    made.map((audio) => [audio.plays, audio.paused, audio.muted, audio.hasAttribute('src')]),
    [
      [[{ src: 'blob:/音效/任务完成.mp3', muted: true }], true, false, false],
      [[{ src: 'blob:/音效/余额快用光了.mp3', muted: true }], true, false, false],
    ],
    'primed with their sources, paused, unmuted and resting again',
  );
});

test('a sound keeps its source while it plays and rests once it ended; a failed play rests too', async () => {
  const { sounds, made } = makeSounds();
  sounds.prepareSounds();
  await settle();
  sounds.playSound('done');
  await settle();
  const done = made[0];
  assert.deepEqual(done.plays.at(-1), { src: 'blob:/音效/任务完成.mp3', muted: false });
  done.loaded();
  assert.equal(done.getAttribute('src'), 'blob:/音效/任务完成.mp3', 'a load ending under a play does not take its source');
  done.end();
  assert.equal(done.hasAttribute('src'), false);
  sounds.playSound('done');
  await settle();
  assert.deepEqual(done.plays.at(-1), { src: 'blob:/音效/任务完成.mp3', muted: false }, 'the next play sets it again');

  const low = made[1];
  low.play = () => Promise.reject(new Error('NotAllowedError'));
  sounds.playSound('low');
  await settle();
  assert.equal(low.hasAttribute('src'), false);
});

test('without loading ahead the first press makes, loads and primes both', async () => {
  const { sounds, made } = makeSounds();
  sounds.ensureSounds();
  await settle();
  assert.equal(made.length, 2);
  assert.ok(made.every((a) => a.plays.length === 1 && a.plays[0].muted));
  sounds.prepareSounds();
  assert.equal(made.length, 2, 'nothing more is made afterwards');
});

test('a play uses the loaded element and plays it unmuted; sounds off plays nothing', async () => {
  const { state, sounds, made } = makeSounds();
  sounds.prepareSounds();
  state.settings = { ...state.settings, sound: false };
  sounds.playSound('low');
  await settle();
  assert.ok(made.every((a) => a.plays.length === 0));
  state.settings = { ...state.settings, sound: true };
  sounds.playSound('low');
  await settle();
  assert.equal(made.length, 2);
  assert.deepEqual(made[1].plays.at(-1), { src: 'blob:/音效/余额快用光了.mp3', muted: false });
  assert.equal(made[1].paused, false, 'the priming in flight does not pause the real play');
});

test('after the engine lost the media, the sounds loaded or made before are made again from new media', async () => {
  let urls = 0;
  const mediaSource = createMediaSource({
    fetchImpl: async () => ({ ok: true, blob: async () => 'sound' }),
    createObjectUrl: () => `blob:${(urls += 1)}`,
  });
  const made = [];
  const sounds = createSounds({
    state: createPageState(),
    mediaSource,
    makeAudio: () => {
      const audio = new FakeAudio();
      made.push(audio);
      return audio;
    },
  });

  sounds.remakeSounds();
  assert.equal(made.length, 0, 'nothing is made before the page loads them');

  sounds.prepareSounds();
  await settle();
  const loaded = made.map((audio) => audio.src);
  mediaSource.forgetAll();
  sounds.remakeSounds();
  await settle();
  assert.equal(sounds.doneAudio, null, 'loaded again, still not primed before a press');
  sounds.playDoneSound();
  await settle();
  const before = sounds.doneAudio;
  const played = (audio) => audio.plays.at(-1).src;
  const beforeSources = [played(before), played(sounds.lowAudio)];
  assert.ok(!loaded.includes(played(before)), `the press uses new media: ${played(before)}`);

  mediaSource.forgetAll();
  sounds.remakeSounds();
  await settle();
  assert.notEqual(sounds.doneAudio, before);
  assert.ok(
    made.slice(0, 4).every((audio) => !audio.hasAttribute('src')),
    'the elements made before rest',
  );
  const sources = new Set([...loaded, ...beforeSources, played(sounds.doneAudio), played(sounds.lowAudio)]);
  assert.equal(sources.size, 6, `new media each time: ${[...sources]}`);
});

test('a sound whose medium failed under a play is made again for the next play; the other sound stays', async () => {
  const { sounds, made } = makeSounds();
  sounds.ensureSounds();
  await settle();
  sounds.playSound('done');
  await settle();
  const broken = sounds.doneAudio;
  // Its sound server went away: the element reports a media error and never ends.
  broken.dispatchEvent(new Event('error'));
  assert.equal(broken.hasAttribute('src'), false, 'the failed element gives its source back');

  sounds.playSound('done');
  await settle();
  const fresh = sounds.doneAudio;
  assert.notEqual(fresh, broken);
  assert.deepEqual(fresh.plays, [{ src: 'blob:/音效/任务完成.mp3', muted: false }]);
  assert.equal(fresh.paused, false);
  sounds.playSound('done');
  sounds.playSound('low');
  await settle();
  assert.equal(sounds.doneAudio, fresh, 'a sound that did not fail is kept');
  assert.equal(made.length, 3, 'only the failed sound was made again');
});
