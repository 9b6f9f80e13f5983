import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { beforeEach, describe, mock, test } from 'node:test';
import { createMediaSource } from '../../src/pet/stage/media-source.js';
import { endWatchMs, waitForVideoReady } from '../../src/pet/stage/player.js';
import {
  buildStage,
  decodes,
  fetchBodies,
  frames,
  installFakePage,
  runFrame,
  sequence,
  setRandomSource,
  settle,
  settleDecode,
} from './stage-fakes.mjs';
import { enableMockTimers } from './mock-timers.mjs';

// Fake timers for the whole file: the modules keep timer handles across tests,
// and a reset would let an old handle cancel a new timer.
enableMockTimers(mock, ['setTimeout', 'setInterval']);
const els = installFakePage();
const motionList = readFileSync(new URL('../../public/动作/index.json', import.meta.url), 'utf8');
fetchBodies.set('/动作/index.json', motionList);
for (const entry of JSON.parse(motionList)) fetchBodies.set(`/动作/${entry.id}.webm`, 'clip');

const { player, mediaSource } = buildStage();
const { mediaUrl } = mediaSource;
await player.loadMotions();

const img = els.get('pet-img');
const videoA = els.get('pet-video');
const videoB = els.get('pet-video-b');

// Brings the stage back to a still on screen, layers hidden and empty: a clip
// still prerolling gets its frame, after which its layer is emptied.
async function resetToStill(url = '/立绘/表情/平常.webp') {
  player.showStill(url);
  settleDecode(url);
  await settle();
  for (const layer of [videoA, videoB]) if (layer.prerolling) layer.becomeReady();
  await settle();
  for (const layer of [videoA, videoB]) layer.touchesWhilePrerolling = 0;
}

beforeEach(() => {
  decodes.length = 0;
  frames.length = 0;
});

describe('pickMotion', () => {
  const cases = [
    { pool: 'working', avoid: undefined, randoms: [0, 0.99], expect: ['typing-loop', 'typing-loop'] },
    { pool: 'long-idle', avoid: 'doze', randoms: [0, 0.99], expect: ['phone', 'phone'] },
    { pool: 'idle', avoid: 'idle-2', randoms: [0, 0.99], expect: ['idle-1', 'idle-3'] },
    { pool: 'idle', avoid: undefined, randoms: [0, 0.5, 0.99], expect: ['idle-1', 'idle-2', 'idle-3'] },
    // The only non-intro entry is returned even when it is the one to avoid.
    { pool: 'working', avoid: 'typing-loop', randoms: [0.5], expect: ['typing-loop'] },
    { pool: 'edge', avoid: undefined, randoms: [0], expect: [undefined] },
    { pool: 'no-such-pool', avoid: undefined, randoms: [0], expect: [undefined] },
  ];
  for (const { pool, avoid, randoms, expect } of cases) {
    test(`${pool} avoiding ${avoid}`, () => {
      const got = randoms.map((r) => {
        setRandomSource(() => r);
        return player.pickMotion(pool, avoid)?.id;
      });
      assert.deepEqual(got, expect);
    });
  }

  test('randomBetween is uniform in [min, max)', () => {
    setRandomSource(sequence(0, 0.5));
    assert.equal(player.randomBetween(25000, 70000), 25000);
    assert.equal(player.randomBetween(25000, 70000), 47500);
    setRandomSource();
  });
});

describe('stills', () => {
  test('two quick stills show only the second, even if the first decodes later', async () => {
    await resetToStill();
    img.src = '';
    player.showStill('/a.webp');
    player.showStill('/b.webp', true);
    assert.equal(player.currentMotion, null);
    settleDecode('/b.webp');
    await settle();
    assert.equal(img.src, '/b.webp');
    assert.equal(img.style.transform, 'scaleX(-1)');
    assert.equal(img.style.opacity, '1');
    // The first decode finishing late changes nothing.
    decodes.find((d) => d.src === '/a.webp').resolve();
    await settle();
    assert.equal(img.src, '/b.webp');
  });

  test('a still that fails to decode is shown all the same', async () => {
    await resetToStill();
    player.showStill('/broken.webp');
    decodes.shift().reject(new Error('EncodingError'));
    await settle();
    assert.equal(img.src, '/broken.webp');
  });
});

describe('clips', () => {
  test('a clip loads in the hidden layer and is revealed with a decoded frame', async () => {
    await resetToStill();
    assert.equal(player.playMotion('idle-1'), true);
    assert.equal(player.currentMotion, 'idle-1');
    await settle();
    assert.match(videoA.src, /^blob:/);
    assert.equal(videoA.paused, false, 'it plays while hidden');
    assert.equal(videoA.style.opacity, '0');
    assert.equal(img.style.opacity, '1', 'the still stays until the swap');
    videoA.becomeReady();
    await settle();
    assert.equal(videoA.style.opacity, '1');
    assert.equal(img.style.opacity, '0');
    assert.equal(player.visibleVideo, videoA);

    // The next clip goes to the other layer while this one keeps playing.
    player.playMotion('idle-2');
    await settle();
    assert.equal(videoA.style.opacity, '1');
    assert.equal(videoA.paused, false);
    assert.match(videoB.src, /^blob:/);
    videoB.becomeReady();
    await settle();
    assert.equal(videoB.style.opacity, '1');
    assert.equal(videoA.style.opacity, '0');
    assert.equal(videoA.src, '', 'the layer that left the picture is emptied');
  });

  test('a still requested while a clip loads: the clip never shows', async () => {
    await resetToStill();
    player.playMotion('idle-1');
    await settle();
    player.showStill('/立绘/表情/开心.webp');
    videoA.becomeReady();
    await settle();
    assert.equal(videoA.style.opacity, '0');
    settleDecode('/立绘/表情/开心.webp');
    await settle();
    assert.equal(img.src, '/立绘/表情/开心.webp');
    assert.equal(img.style.opacity, '1');
    assert.equal(player.visibleVideo, null);
  });

  test('a clip requested while another loads takes the same layer once that one has prerolled; only the newer shows', async () => {
    await resetToStill();
    player.playMotion('idle-1');
    await settle();
    const older = videoA.src;
    player.playMotion('idle-2');
    await settle();
    assert.equal(videoA.src, older, 'the prerolling clip keeps its source');
    assert.equal(videoB.style.opacity, '0');
    videoA.becomeReady();
    await settle();
    assert.notEqual(videoA.src, older);
    assert.match(videoA.src, /^blob:/);
    assert.equal(videoA.style.opacity, '0', 'the stale frame never shows');
    videoA.becomeReady();
    await settle();
    assert.equal(player.visibleVideo, videoA);
    assert.equal(player.currentMotion, 'idle-2');
    assert.equal(videoA.touchesWhilePrerolling, 0);
  });

  test('the end handler runs once, and never after a newer request', async () => {
    await resetToStill();
    const onEnd = mock.fn();
    player.playMotion('idle-1', { onEnd });
    await settle();
    videoA.becomeReady();
    await settle();
    videoA.dispatch('ended');
    videoA.dispatch('ended');
    assert.equal(onEnd.mock.callCount(), 1);

    const stale = mock.fn();
    player.playMotion('idle-2', { onEnd: stale });
    await settle();
    player.showStill('/x.webp');
    videoB.becomeReady();
    videoB.dispatch('ended');
    assert.equal(stale.mock.callCount(), 0);
    assert.equal(videoB.listenerCount('ended'), 0);
    settleDecode('/x.webp');
    await settle();
  });

  test('a clip whose end the engine loses ends once its position stands still at the end', async () => {
    await resetToStill();
    const onEnd = mock.fn();
    player.playMotion('typing-intro', { onEnd });
    await settle();
    videoA.becomeReady();
    await settle();
    videoA.duration = 9.467;
    // Still moving near the end, then standing mid-clip (a slow pipeline), or
    // standing at the end while paused: none of these is the end.
    for (const [position, paused] of [[9.3, false], [9.4, false], [5, false], [5, false], [9.4667, true], [9.4667, true]]) {
      videoA.currentTime = position;
      videoA.paused = paused;
      mock.timers.tick(endWatchMs);
    }
    assert.equal(onEnd.mock.callCount(), 0);
    // The last frame stays on screen, playing, and no 'ended' comes.
    videoA.paused = false;
    mock.timers.tick(endWatchMs);
    assert.equal(onEnd.mock.callCount(), 1);
    // A late 'ended' and later checks do not end it again.
    videoA.dispatch('ended');
    mock.timers.tick(endWatchMs * 4);
    assert.equal(onEnd.mock.callCount(), 1);
    assert.equal(videoA.listenerCount('ended'), 0);
  });

  test('loop option beats the role; a looping clip arms no end handler', async () => {
    await resetToStill();
    const onEnd = mock.fn();
    player.playMotion('typing-loop', { loop: false, onEnd });
    await settle();
    assert.equal(videoA.loop, false);
    assert.equal(videoA.listenerCount('ended'), 1);
    player.playMotion('idle-1', { loop: true, onEnd });
    await settle();
    assert.equal(videoA.loop, true);
    assert.equal(videoA.listenerCount('ended'), 0);
    player.playMotion('typing-loop');
    await settle();
    assert.equal(videoA.loop, true);
  });

  test('an unknown id changes nothing', async () => {
    await resetToStill();
    const onEnd = mock.fn();
    player.playMotion('idle-1', { onEnd });
    await settle();
    const generation = player.playerGeneration;
    assert.equal(player.playMotion('no-such-motion'), false);
    assert.equal(player.playerGeneration, generation);
    assert.equal(player.currentMotion, 'idle-1');
    videoA.becomeReady();
    await settle();
    videoA.dispatch('ended');
    assert.equal(onEnd.mock.callCount(), 1);
  });

  test('the rate applies after the source; no rate means normal speed', async () => {
    await resetToStill();
    player.playMotion('idle-1', { rate: 2 });
    await settle();
    assert.equal(videoA.playbackRate, 2);
    await resetToStill('/y.webp');
    player.playMotion('idle-2');
    await settle();
    assert.equal(videoA.playbackRate, 1);
  });

  test('a clip that fails leaves the still and keeps currentMotion', async () => {
    await resetToStill();
    player.playMotion('doze');
    await settle();
    videoA.fail();
    await settle();
    assert.equal(img.style.opacity, '1');
    assert.equal(videoA.style.opacity, '0');
    assert.equal(player.currentMotion, 'doze');
  });

  test('a missing clip file is a failed clip, not a blank stage', async () => {
    await resetToStill();
    fetchBodies.delete('/动作/phone.webm');
    player.playMotion('phone');
    await settle();
    assert.equal(img.style.opacity, '1');
    assert.equal(player.visibleVideo, null);
    fetchBodies.set('/动作/phone.webm', 'clip');
  });

  test('each medium is fetched once', async () => {
    const realFetch = globalThis.fetch;
    const fetched = [];
    globalThis.fetch = (path) => {
      fetched.push(path);
      return realFetch(path);
    };
    const first = await mediaUrl('/动作/done.webm');
    const second = await mediaUrl('/动作/done.webm');
    globalThis.fetch = realFetch;
    assert.equal(first, second);
    assert.deepEqual(fetched, ['/动作/done.webm']);
  });
});

describe('layers leaving the picture', () => {
  // Pausing, re-sourcing or emptying a layer whose clip was still prerolling
  // froze the web process. A layer that leaves the picture is emptied instead
  // of paused, and a prerolling one is left alone until it has settled; once
  // every clip has prerolled, each hidden layer is empty.
  const face = '/立绘/表情/晕.webp';
  async function still(url = face) {
    player.showStill(url);
    settleDecode(url);
    await settle();
  }
  async function clip(id, { ready = null } = {}) {
    player.playMotion(id);
    await settle();
    if (ready) {
      ready.becomeReady();
      await settle();
    }
  }
  const cases = [
    {
      name: 'a still asked for while the clip prerolls (success, then error)',
      run: async () => {
        await clip('done');
        await still();
      },
      shown: img,
    },
    {
      name: 'a still after a clip on screen',
      run: async () => {
        await clip('done', { ready: videoA });
        await still();
      },
      shown: img,
    },
    {
      name: 'a clip revealed over a clip on screen',
      run: async () => {
        await clip('idle-1', { ready: videoA });
        await clip('done', { ready: videoB });
      },
      shown: videoB,
    },
    {
      name: 'a clip asked for while a stale one prerolls in its layer, then a still',
      run: async () => {
        await clip('idle-1');
        await clip('done');
        await still();
      },
      shown: img,
    },
    {
      name: 'a still, then a clip in the layer the still left prerolling',
      run: async () => {
        await clip('idle-1');
        await still();
        await clip('done');
        videoA.becomeReady();
        await settle();
      },
      // The first frame is the stale clip's; the new source loads after it.
      afterSettling: videoA,
    },
    {
      name: 'a clip on screen, a stale clip prerolling in the other layer, a still, another clip',
      run: async () => {
        await clip('idle-1', { ready: videoA });
        await clip('idle-2');
        await still();
        await clip('done');
      },
      shown: img,
      afterSettling: videoA,
    },
  ];
  for (const { name, run, shown = null, afterSettling = null } of cases) {
    test(name, async () => {
      await resetToStill();
      await run();
      if (shown) {
        assert.equal(shown.style.opacity, '1');
        assert.equal(player.isBlankFrame(), false);
      }
      // The decoders finish whatever is still prerolling, newest request last.
      for (let round = 0; round < 3; round += 1) {
        for (const layer of [videoA, videoB]) if (layer.prerolling) layer.becomeReady();
        await settle();
      }
      const onScreen = afterSettling ?? shown;
      assert.equal(onScreen.style.opacity, '1');
      assert.equal(player.isBlankFrame(), false);
      for (const layer of [videoA, videoB]) {
        assert.equal(layer.touchesWhilePrerolling, 0, `${layer.id} touched while prerolling`);
        if (layer === onScreen) {
          assert.equal(layer.paused, false, 'the clip on screen plays on');
        } else {
          assert.equal(layer.style.opacity, '0');
          assert.equal(layer.src, '', `${layer.id} hidden but not emptied`);
        }
      }
    });
  }
});

describe('a clip that never prerolls', () => {
  test('holds its layer for 15 s at most: then the next clip loads there', async () => {
    await resetToStill();
    player.playMotion('idle-1');
    await settle();
    const stuck = videoA.src;
    player.playMotion('done');
    await settle();
    mock.timers.tick(14999);
    await settle();
    assert.equal(videoA.src, stuck);
    mock.timers.tick(1);
    await settle();
    assert.notEqual(videoA.src, stuck);
    videoA.becomeReady();
    await settle();
    assert.equal(player.visibleVideo, videoA);
    assert.equal(player.currentMotion, 'done');
  });
});

describe('readiness wait', () => {
  // A clock of the test's own, through the wait's timer options.
  function fakeClock() {
    let now = 0;
    const timers = new Map();
    let nextId = 1;
    return {
      setTimer: (fn, ms) => {
        timers.set(nextId, { fn, at: now + ms });
        return nextId++;
      },
      clearTimer: (id) => timers.delete(id),
      advance(ms) {
        now += ms;
        for (const [id, t] of [...timers]) {
          if (t.at <= now) {
            timers.delete(id);
            t.fn();
          }
        }
      },
      pending: () => timers.size,
    };
  }

  test('re-checks at 600 ms and gives up at 15000 ms', async () => {
    const { FakeVideo } = await import('./stage-fakes.mjs');
    const clock = fakeClock();
    const layer = new FakeVideo('w');
    let result;
    waitForVideoReady(layer, () => true, clock).then((r) => (result = r));
    layer.readyState = 4;
    layer.videoWidth = 288;
    clock.advance(599);
    await settle();
    assert.equal(result, undefined);
    clock.advance(1);
    await settle();
    assert.equal(result, true);
    assert.equal(clock.pending(), 0, 'ending clears both timers');
    assert.equal(layer.listenerCount('canplay'), 0);

    const slow = new FakeVideo('s');
    let late;
    waitForVideoReady(slow, () => true, clock).then((r) => (late = r));
    clock.advance(14999);
    await settle();
    assert.equal(late, undefined);
    clock.advance(1);
    await settle();
    assert.equal(late, false);
  });

  test('a stale request ends with false at its next check', async () => {
    const { FakeVideo } = await import('./stage-fakes.mjs');
    const layer = new FakeVideo('w');
    let current = true;
    let result;
    waitForVideoReady(layer, () => current, fakeClock()).then((r) => (result = r));
    current = false;
    layer.dispatch('playing');
    await settle();
    assert.equal(result, false);
  });
  // A frame callback left waiting makes the engine update the page at every
  // display refresh, for as long as the element lives.
  test('however the wait ends, no frame callback is left waiting', async () => {
    const { FakeVideo } = await import('./stage-fakes.mjs');
    const ready = (layer) => {
      layer.readyState = 4;
      layer.videoWidth = 288;
    };
    const cases = [
      ['a decoded frame, told by an event', true, (layer) => (ready(layer), layer.dispatch('loadeddata'))],
      ['a decoded frame, told by the frame callback', true, (layer) => (ready(layer), layer.presentFrame())],
      ['a decoded frame, seen at the re-check', true, (layer, clock) => (ready(layer), clock.advance(600))],
      ['an error', false, (layer) => layer.fail()],
      ['the hard limit', false, (layer, clock) => clock.advance(15000)],
      ['a stale request', false, (layer, clock, stale) => (stale(), layer.dispatch('canplay'))],
    ];
    for (const [what, expected, end] of cases) {
      const clock = fakeClock();
      const layer = new FakeVideo('w');
      let current = true;
      let result;
      waitForVideoReady(layer, () => current, clock).then((r) => (result = r));
      assert.equal(layer.frameCallbacks.size, 1, `${what}: the wait asks for a frame`);
      end(layer, clock, () => (current = false));
      await settle();
      assert.equal(result, expected, what);
      assert.equal(layer.frameCallbacks.size, 0, `${what}: a frame callback is still waiting`);
    }
  });
});

describe('blank-frame monitor', () => {
  test('frames before the first picture are not counted; frames of a hidden image are', async () => {
    // Nothing on screen yet: not counted.
    img.style.opacity = '0';
    videoA.style.opacity = '0';
    videoB.style.opacity = '0';
    player.startBlankFrameMonitor();
    runFrame();
    runFrame();
    assert.equal(player.blankFrames, 0);
    await resetToStill();
    runFrame();
    assert.equal(frames.length, 0, 'no frame callback runs while a still shows');

    // A clip revealed hides the image and wakes the monitor.
    player.playMotion('idle-1');
    await settle();
    const layer = [videoA, videoB].find((v) => v.prerolling);
    layer.becomeReady();
    await settle();
    assert.equal(img.style.opacity, '0');
    runFrame();
    assert.equal(player.blankFrames, 0, 'the clip shows a frame');
    layer.readyState = 0; // the clip loses its picture
    runFrame();
    runFrame();
    assert.equal(player.blankFrames, 2);
    assert.equal(frames.length, 1, 'one callback at a time');
  });
});

describe('media lost with the engine', () => {
  test('forgetAll: each medium is fetched again and its old URL let go; a stale failure forgets nothing new', async () => {
    const fetched = [];
    const revoked = [];
    let made = 0;
    let failNext = null;
    const source = createMediaSource({
      fetchImpl: async (path) => {
        fetched.push(path);
        if (failNext) {
          const fail = failNext;
          failNext = null;
          await fail;
          return { ok: false, status: 500 };
        }
        return { ok: true, blob: async () => path };
      },
      createObjectUrl: () => `blob:${(made += 1)}`,
      revokeObjectUrl: (url) => revoked.push(url),
    });
    assert.equal(await source.mediaUrl('/a.webm'), 'blob:1');
    source.forgetAll();
    await settle();
    assert.deepEqual(revoked, ['blob:1']);
    assert.equal(await source.mediaUrl('/a.webm'), 'blob:2');
    assert.deepEqual(fetched, ['/a.webm', '/a.webm']);

    // A fetch from before the loss fails after a new one was made.
    let failFetch;
    failNext = new Promise((resolve) => (failFetch = resolve));
    const stale = source.mediaUrl('/b.webm');
    source.forgetAll();
    const fresh = await source.mediaUrl('/b.webm');
    failFetch();
    await assert.rejects(stale);
    assert.equal(await source.mediaUrl('/b.webm'), fresh, 'the new medium is kept');
  });

  test('a clip still loading is asked for again with its options; the picture on screen stays until it has a frame', async () => {
    await resetToStill();
    let ends = 0;
    player.playMotion('typing-intro', { rate: 2, onEnd: () => (ends += 1) });
    await settle();
    const generation = player.playerGeneration;
    const lostSource = videoA.src;

    mediaSource.forgetAll();
    player.replayLoadingClip();
    await settle();
    videoA.fail(); // the lost medium
    await settle();
    assert.equal(player.playerGeneration, generation + 1);
    assert.equal(player.currentMotion, 'typing-intro');
    assert.match(videoA.src, /^blob:/);
    assert.notEqual(videoA.src, lostSource, 'a new medium');
    assert.equal(videoA.playbackRate, 2);
    assert.equal(img.style.opacity, '1', 'the still stays until the clip has a frame');
    videoA.becomeReady();
    await settle();
    assert.equal(player.visibleVideo, videoA);
    assert.equal(img.style.opacity, '0');
    videoA.dispatch('ended');
    assert.equal(ends, 1, 'the end handler belongs to the new request');
  });

  test('a clip on screen plays on, and a still stays: nothing is asked for again', async () => {
    await resetToStill();
    player.playMotion('idle-1', { loop: true });
    await settle();
    videoA.becomeReady();
    await settle();
    const generation = player.playerGeneration;
    player.replayLoadingClip();
    assert.equal(player.playerGeneration, generation);

    await resetToStill();
    const afterStill = player.playerGeneration;
    player.replayLoadingClip();
    assert.equal(player.playerGeneration, afterStill);
  });
});
