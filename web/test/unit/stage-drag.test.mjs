// Dragging: the window follows the pointer's displacement from the press,
// read from the system's pointer, whatever the pointer events' own screen
// coordinates say and however they arrive.
import assert from 'node:assert/strict';
import { beforeEach, describe, test } from 'node:test';
import { followTarget } from '../../src/pet/stage/pointer-follow.js';
import { buildPlacementParts, settle } from './stage-fakes.mjs';

// The window as the bridge shows it: the pointer the test moves, the
// position last set (physical px) and the order of the calls.
function makeWindow() {
  const win = {
    scale: 1,
    cursor: { x: 0, y: 0 },
    cursorFails: false,
    position: { x: 1680, y: 730 },
    calls: [],
    async scaleFactor() {
      return win.scale;
    },
    async cursorPosition() {
      win.calls.push('cursor');
      if (win.cursorFails) throw new Error('no pointer');
      return { ...win.cursor };
    },
    async setPosition(p) {
      win.calls.push(`set ${p.type}`);
      const factor = p.type === 'Logical' ? win.scale : 1;
      win.position = { x: Math.round(p.x * factor), y: Math.round(p.y * factor) };
    },
    async outerPosition() {
      win.calls.push('outer');
      return { ...win.position };
    },
    async outerSize() {
      return { width: 216, height: 322 };
    },
    async currentMonitor() {
      win.calls.push('monitor');
      return { position: { x: 0, y: 0 }, size: { width: 1920, height: 1080 }, scaleFactor: win.scale };
    },
  };
  return win;
}

function makeStage() {
  const petWindow = makeWindow();
  const parts = buildPlacementParts({ petWindow });
  return { ...parts, petWindow, img: parts.elements.petImg };
}

// A press at client (108, 253) of a window at (1680, 730): on the screen at
// (1788, 983).
const press = { button: 0, buttons: 1, pointerId: 1, clientX: 108, clientY: 253, screenX: 1788, screenY: 983 };

function move(screenX, screenY, clientX = press.clientX, clientY = press.clientY) {
  return { buttons: 1, pointerId: 1, screenX, screenY, clientX, clientY };
}

describe('the window follows the pointer from the press', () => {
  let stage;
  beforeEach(() => {
    stage = makeStage();
  });

  // Each case: the moves the page sees (screen coordinates as the web view
  // reports them) and where the system's pointer is meanwhile; the pointer
  // ends at (988, 583), so the window belongs at (880, 330).
  const cases = [
    {
      name: 'steady moves, one per frame',
      steps: [...Array(40).keys()].map((i) => [1788 - 20 * (i + 1), 983 - 10 * (i + 1)]),
    },
    { name: 'the whole drag in one late event', steps: [[988, 583]] },
    {
      // The web view adds the window's newest position to a pointer position
      // taken against an older one: the events claim twice the movement.
      name: 'events whose screen coordinates overshoot while the window moves',
      steps: [
        [1588, 883],
        [1188, 683],
        [188, 183],
      ],
    },
    {
      name: 'a stale event after the last one, back at the press point',
      steps: [
        [988, 583],
        [1788, 983],
      ],
    },
  ];
  for (const c of cases) {
    test(c.name, async () => {
      const { img, petWindow, runFrames } = stage;
      img.dispatch('pointerdown', press);
      // The system's pointer goes in a straight line to (988, 583).
      const n = c.steps.length;
      c.steps.forEach(([x, y], i) => {
        petWindow.cursor = { x: 1788 - (800 * (i + 1)) / n, y: 983 - (400 * (i + 1)) / n };
        img.dispatch('pointermove', move(x, y));
        if (i % 2 === 0) runFrames();
      });
      runFrames();
      await settle();
      assert.deepEqual(petWindow.position, { x: 880, y: 330 }, 'while held');
      img.dispatch('pointerup', { button: 0, buttons: 0, pointerId: 1 });
      await settle();
      assert.deepEqual(petWindow.position, { x: 880, y: 330 }, 'after the release');
      assert.equal(stage.stored.get('mochito-position-v2'), '880,330');
    });
  }

  test('several moves in one frame read the pointer and move the window once', async () => {
    const { img, petWindow, runFrames } = stage;
    img.dispatch('pointerdown', press);
    petWindow.cursor = { x: 1700, y: 950 };
    for (const x of [1780, 1760, 1740, 1720, 1700]) img.dispatch('pointermove', move(x, 950));
    runFrames();
    await settle();
    assert.deepEqual(petWindow.calls, ['cursor', 'set Logical']);
    assert.deepEqual(petWindow.position, { x: 1592, y: 697 });
  });

  test('the release places her before the snap reads where she is', async () => {
    const { img, petWindow, runFrames } = stage;
    img.dispatch('pointerdown', press);
    petWindow.cursor = { x: 1200, y: 700 };
    img.dispatch('pointermove', move(1200, 700));
    runFrames();
    await settle();
    // The pointer moved on; no frame has followed it yet.
    petWindow.cursor = { x: 1000, y: 600 };
    img.dispatch('pointermove', move(1000, 600));
    petWindow.calls.length = 0;
    img.dispatch('pointerup', { button: 0, buttons: 0, pointerId: 1 });
    runFrames();
    await settle();
    assert.deepEqual(petWindow.calls.slice(0, 3), ['cursor', 'set Logical', 'monitor']);
    assert.equal(petWindow.calls.filter((c) => c === 'set Logical').length, 1, 'no step after the release');
    assert.deepEqual(petWindow.position, { x: 892, y: 347 });
  });

  test('at scale 2 the pointer is halved into logical px before the grab point is taken off', async () => {
    const { img, petWindow, runFrames } = stage;
    petWindow.scale = 2;
    img.dispatch('pointerdown', press);
    petWindow.cursor = { x: 2400, y: 1200 };
    img.dispatch('pointermove', move(1100, 500));
    runFrames();
    await settle();
    assert.deepEqual(petWindow.position, { x: 2 * (1200 - 108), y: 2 * (600 - 253) });
  });

  test('a short press moves nothing and reads no pointer', async () => {
    const { img, petWindow, runFrames, rendered } = stage;
    img.dispatch('pointerdown', press);
    img.dispatch('pointermove', move(1791, 985));
    runFrames();
    img.dispatch('pointerup', { button: 0, buttons: 0, pointerId: 1 });
    await settle();
    assert.deepEqual(petWindow.calls, []);
    assert.deepEqual(petWindow.position, { x: 1680, y: 730 });
    assert.deepEqual(rendered, ['free']);
  });

  test('without a pointer reading the window stays and the drag still ends', async () => {
    const { img, petWindow, runFrames, rendered } = stage;
    petWindow.cursorFails = true;
    img.dispatch('pointerdown', press);
    img.dispatch('pointermove', move(1500, 900));
    runFrames();
    await settle();
    img.dispatch('pointerup', { button: 0, buttons: 0, pointerId: 1 });
    await settle();
    assert.ok(!petWindow.calls.includes('set Logical'), 'not moved by the drag');
    assert.deepEqual(rendered, ['drag', 'free']);
  });
});

test('follow target: pointer in logical px minus the grab point; nothing without a reading', () => {
  assert.deepEqual(followTarget({ x: 988, y: 583 }, 1, { x: 108, y: 253 }), { x: 880, y: 330 });
  assert.deepEqual(followTarget({ x: 301, y: 99 }, 2, { x: 0.5, y: 10 }), { x: 150, y: 39.5 });
  assert.equal(followTarget(null, 1, { x: 0, y: 0 }), null);
  assert.equal(followTarget({ x: 1, y: 1 }, 0, { x: 0, y: 0 }), null);
});
