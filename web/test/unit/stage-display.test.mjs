import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { afterEach, beforeEach, describe, mock, test } from 'node:test';
import { edgeHoldStill, normalStill, runFrames, searchingStill } from '../../src/pet/assets.js';
import { createPageState } from '../../src/pet/page-state.js';
import {
  bridge,
  buildStage,
  decoding,
  fetchBodies,
  installFakePage,
  sequence,
  setRandomSource,
  settle,
  videoDecoding,
} from './stage-fakes.mjs';
import { enableMockTimers } from './mock-timers.mjs';

// Fake timers for the whole file: the modules keep timer handles across tests,
// and a reset would let an old handle cancel a new timer.
enableMockTimers(mock, ['setTimeout', 'setInterval']);
const els = installFakePage();
decoding.auto = true;
videoDecoding.auto = true;
const motionList = readFileSync(new URL('../../public/动作/index.json', import.meta.url), 'utf8');
fetchBodies.set('/动作/index.json', motionList);
for (const entry of JSON.parse(motionList)) fetchBodies.set(`/动作/${entry.id}.webm`, 'clip');

const { state, player, display } = buildStage();
await player.loadMotions();

const stageFlags = state.flags;
const { render, computeShownState } = display;
const img = els.get('pet-img');
const layers = [els.get('pet-video'), els.get('pet-video-b')];

// Every stage flag back to how a new page starts with it.
function resetFlags() {
  Object.assign(stageFlags, createPageState().flags);
}

// Lets the clip with the armed end handler play to its end.
function endClip() {
  const layer = layers.find((l) => l.listenerCount('ended') > 0);
  assert.ok(layer, 'a clip with an end handler is playing');
  layer.dispatch('ended');
}

afterEach(() => setRandomSource());

beforeEach(() => {
  resetFlags();
});

describe('computeShownState', () => {
  const cases = [
    [{}, 'idle'],
    [{ longIdle: true }, 'longIdle'],
    [{ working: true, longIdle: true }, 'working'],
    [{ edge: 'left', working: true }, 'edge:left'],
    [{ edge: 'right' }, 'edge:right'],
    [{ dragging: true, edge: 'left', working: true }, 'drag'],
    [{ alertPlaying: true, working: true }, 'lowBalance'],
    [{ announcement: 'success', alertPlaying: true }, 'announce:success'],
  ];
  for (const [flags, want] of cases) {
    test(`${JSON.stringify(flags)} → ${want}`, () => {
      Object.assign(stageFlags, flags);
      assert.equal(computeShownState(), want);
    });
  }

  test('an announcement beats work but not docking or dragging', async () => {
    stageFlags.announcement = 'error';
    stageFlags.working = true;
    assert.equal(computeShownState(), 'announce:error');
    stageFlags.edge = 'left';
    assert.equal(computeShownState(), 'edge:left');
    stageFlags.dragging = true;
    assert.equal(computeShownState(), 'drag');
    resetFlags();
    assert.equal(computeShownState(), 'idle');
  });
});

describe('render', () => {
  test('the forced first render: edge lean by side, else the idle still', async () => {
    stageFlags.edge = 'left';
    render(true);
    assert.equal(player.currentMotion, 'edge-lean');
    await settle();
    const leftLayer = layers.find((l) => l.listenerCount('ended') > 0);
    assert.equal(leftLayer.style.transform, 'scaleX(1)');
    endClip();
    await settle();
    assert.equal(img.src, edgeHoldStill);
    assert.equal(img.style.transform, 'scaleX(1)');

    stageFlags.edge = 'right';
    render(true);
    await settle();
    assert.equal(layers.find((l) => l.listenerCount('ended') > 0).style.transform, 'scaleX(-1)');
    endClip();
    await settle();
    assert.equal(img.style.transform, 'scaleX(-1)');
    assert.equal(player.displayMode, 'idle');

    stageFlags.edge = null;
    render(true);
    await settle();
    assert.equal(display.shownState, 'idle');
    assert.equal(img.src, normalStill);
    assert.equal(player.currentMotion, null);
  });

  test('an unchanged state without force does nothing', async () => {
    render(true);
    await settle();
    player.showStill('/立绘/表情/开心.webp');
    await settle();
    render();
    await settle();
    assert.equal(img.src, '/立绘/表情/开心.webp');
    // The idle timer armed by the forced render still runs.
    setRandomSource(() => 0);
    mock.timers.tick(70000);
    assert.notEqual(player.currentMotion, null);
  });

  test("narration's states are painted by the painters registered for them", () => {
    const painted = [];
    display.registerPainter('announce', () => painted.push('announce'));
    display.registerPainter('lowBalance', () => painted.push('lowBalance'));
    stageFlags.alertPlaying = true;
    render();
    stageFlags.announcement = 'canceled';
    render();
    render();
    assert.equal(player.displayMode, 'task');
    stageFlags.announcement = null;
    render();
    assert.deepEqual(painted, ['lowBalance', 'announce', 'lowBalance'], 'once on entering each state');
  });

  test('without a host the idle still is the searching one', async () => {
    render(true);
    state.host.disconnected = true;
    display.refreshIdleStill();
    await settle();
    assert.equal(img.src, searchingStill);
    state.host.disconnected = false;
    display.refreshIdleStill();
    await settle();
    assert.equal(img.src, normalStill);
  });

  test('drag runs the cycle; leaving it stops the cycle', async () => {
    stageFlags.dragging = true;
    render();
    assert.equal(display.shownState, 'drag');
    assert.equal(player.displayMode, 'running');
    await settle();
    mock.timers.tick(83);
    assert.equal(img.src, runFrames[1]);
    stageFlags.dragging = false;
    render();
    await settle();
    mock.timers.tick(83 * 3);
    assert.equal(img.src, normalStill);
  });
});

describe('idle program', () => {
  test('a clip after 25–70 s, never the same twice, the still and a new wait after it', async () => {
    setRandomSource(() => 0);
    render(true);
    await settle();
    mock.timers.tick(24999);
    assert.equal(player.currentMotion, null);
    mock.timers.tick(1);
    const first = player.currentMotion;
    assert.match(first, /^idle-/);
    await settle();
    // No wait runs while the clip plays.
    mock.timers.tick(200000);
    assert.equal(player.currentMotion, first);
    // Random 0.999 is just below 70 s; the pick avoids the clip just played.
    setRandomSource(sequence(0.999, 0));
    endClip();
    await settle();
    assert.equal(player.currentMotion, null);
    assert.equal(img.src, normalStill);
    mock.timers.tick(69954);
    assert.equal(player.currentMotion, null);
    mock.timers.tick(1);
    assert.match(player.currentMotion, /^idle-/);
    assert.notEqual(player.currentMotion, first);
  });

  test('leaving idle cancels the wait', async () => {
    setRandomSource(() => 0);
    render(true);
    stageFlags.longIdle = true;
    render();
    const motion = player.currentMotion;
    stageFlags.longIdle = false;
    stageFlags.working = true;
    render();
    mock.timers.tick(70000);
    assert.notEqual(player.currentMotion, motion);
    assert.ok(['typing-intro', 'typing-loop'].includes(player.currentMotion));
  });
});

describe('working program', () => {
  test('the intro once, then the loop', async () => {
    stageFlags.working = true;
    render();
    assert.equal(player.currentMotion, 'typing-intro');
    await settle();
    endClip();
    assert.equal(player.currentMotion, 'typing-loop');
    await settle();
    assert.ok(layers.some((l) => l.loop && l.src));
  });

  test('leaving during the intro: the loop never starts', async () => {
    stageFlags.working = true;
    render(true);
    await settle();
    const introLayer = layers.find((l) => l.listenerCount('ended') > 0);
    stageFlags.working = false;
    render();
    await settle();
    introLayer.dispatch('ended');
    assert.notEqual(player.currentMotion, 'typing-loop');
  });
});

describe('long-idle program', () => {
  test('alternates doze and phone, each for 60–120 s', async () => {
    setRandomSource(() => 0);
    stageFlags.longIdle = true;
    render(true);
    const first = player.currentMotion;
    assert.ok(['doze', 'phone'].includes(first));
    mock.timers.tick(59999);
    assert.equal(player.currentMotion, first);
    mock.timers.tick(1);
    const second = player.currentMotion;
    assert.notEqual(second, first);
    mock.timers.tick(60000);
    assert.equal(player.currentMotion, first);
  });
});

describe('idle-time poll', () => {
  // One poll chain for the whole file: each poll schedules the next.
  test('thresholds, pace, work and failures', async () => {
    render(true);
    bridge.calls.length = 0;
    const polls = () => bridge.callsOf('system_idle_ms').length;
    bridge.on('system_idle_ms', () => 299999);
    display.pollIdle();
    await settle();
    assert.equal(stageFlags.longIdle, false, '299999 ms is not long idle');

    bridge.on('system_idle_ms', () => 300000);
    mock.timers.tick(4999);
    await settle();
    assert.equal(polls(), 1);
    mock.timers.tick(1);
    await settle();
    assert.equal(stageFlags.longIdle, true, '300000 ms is long idle');
    assert.equal(display.shownState, 'longIdle');

    bridge.on('system_idle_ms', () => 10);
    mock.timers.tick(1000);
    await settle();
    assert.equal(polls(), 3, 'polls every 1000 ms while long idle');
    assert.equal(stageFlags.longIdle, false);
    assert.equal(display.shownState, 'idle');

    stageFlags.working = true;
    bridge.on('system_idle_ms', () => 900000);
    mock.timers.tick(5000);
    await settle();
    assert.equal(stageFlags.longIdle, false, 'no long idle while working');

    stageFlags.working = false;
    stageFlags.longIdle = true;
    bridge.on('system_idle_ms', () => {
      throw 'no idle time';
    });
    mock.timers.tick(5000);
    await settle();
    assert.equal(polls(), 5);
    assert.equal(stageFlags.longIdle, true, 'a rejected poll keeps the flags');
    mock.timers.tick(4999);
    await settle();
    assert.equal(polls(), 5, 'and the next poll waits 5000 ms');
    mock.timers.tick(1);
    await settle();
    assert.equal(polls(), 6);
  });
});
