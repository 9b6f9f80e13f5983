import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import {
  defaultPosition,
  dockedX,
  hitAreaKey,
  keepOnScreenTarget,
  menuPosition,
  monitorBounds,
  parseStoredPosition,
  roundHalfUp,
  sideMargin,
  snapTarget,
} from '../../src/pet/stage/geometry.js';

const primary = monitorBounds({ position: { x: 0, y: 0 }, size: { width: 1920, height: 1080 } });
// A monitor left of and above the primary one, at scale 1.5.
const leftMonitor = monitorBounds({ position: { x: -2560, y: -200 }, size: { width: 2560, height: 1440 } });

test('halves round up, also below zero', () => {
  assert.deepEqual([2.5, -2.5, 1.4, -1.6, 3].map(roundHalfUp), [3, -2, 1, -2, 3]);
});

test('side band', () => {
  assert.equal(sideMargin(400, 300), 50);
  assert.equal(sideMargin(300, 400), 0);
  assert.equal(sideMargin(400, 0), 0, 'no band before the first layout');
});

describe('docking', () => {
  const cases = [
    { name: 'left, primary', bounds: primary, side: 'left', w: 600, band: 75, x: -75 },
    { name: 'right, primary', bounds: primary, side: 'right', w: 600, band: 75, x: 1395 },
    { name: 'left, negative origin', bounds: leftMonitor, side: 'left', w: 864, band: 112.5, x: -2672.5 },
    { name: 'right, negative origin', bounds: leftMonitor, side: 'right', w: 864, band: 112.5, x: -751.5 },
    { name: 'before the first layout', bounds: primary, side: 'left', w: 600, band: 0, x: 0 },
  ];
  for (const c of cases) {
    test(c.name, () => assert.equal(dockedX(c.bounds, c.side, c.w, c.band), c.x));
  }
});

describe('snap at release', () => {
  // Window 600 wide, sprite 450 (band 75) at scale 1; snap distance 24.
  const cases = [
    { name: 'sprite 24 px from the left edge', b: primary, x0: -51, w: 600, band: 75, s: 1, side: 'left', x: -75 },
    { name: 'sprite 25 px from the left edge', b: primary, x0: -50, w: 600, band: 75, s: 1, side: null, x: -50 },
    { name: 'sprite past the left edge', b: primary, x0: -300, w: 600, band: 75, s: 1, side: 'left', x: -75 },
    { name: 'sprite near the right edge', b: primary, x0: 1380, w: 600, band: 75, s: 1, side: 'right', x: 1395 },
    { name: 'both edges near: left wins', b: monitorBounds({ position: { x: 0, y: 0 }, size: { width: 460, height: 800 } }), x0: -70, w: 600, band: 75, s: 1, side: 'left', x: -75 },
    // Scale 1.5: snap distance 36 physical px, band 112.5 rounds at the move.
    { name: 'scale 1.5, negative origin, within 36', b: leftMonitor, x0: -2560 - 112.5 + 36, w: 864, band: 112.5, s: 1.5, side: 'left', x: -2672 },
    { name: 'scale 1.5, negative origin, 37 away', b: leftMonitor, x0: -2560 - 112.5 + 37, w: 864, band: 112.5, s: 1.5, side: null, x: -2560 - 112.5 + 37 },
    { name: 'scale 1.5 right edge', b: leftMonitor, x0: -780, w: 864, band: 112.5, s: 1.5, side: 'right', x: -751 },
  ];
  for (const c of cases) {
    test(c.name, () => {
      assert.deepEqual(snapTarget(c.b, c.x0, c.w, c.band, c.s), { side: c.side, x: c.x });
    });
  }
});

describe('keep on screen', () => {
  const cases = [
    { name: 'inside: stays', b: primary, p: [100, 100, 600, 700, 75], want: null },
    { name: 'sprite off the left', b: primary, p: [-200, 100, 600, 700, 75], want: { x: -75, y: 100 } },
    { name: 'sprite off the right', b: primary, p: [1500, 100, 600, 700, 75], want: { x: 1395, y: 100 } },
    { name: 'below the bottom', b: primary, p: [100, 600, 600, 700, 75], want: { x: 100, y: 380 } },
    { name: 'taller than the monitor: top wins', b: primary, p: [100, 600, 600, 1200, 75], want: { x: 100, y: 0 } },
    { name: 'wider than the monitor: right wins', b: monitorBounds({ position: { x: 0, y: 0 }, size: { width: 300, height: 1000 } }), p: [-200, 0, 600, 700, 75], want: { x: -225, y: 0 } },
    { name: 'negative origin, above the top', b: leftMonitor, p: [-2000, -500, 864, 1000, 112.5], want: { x: -2000, y: -200 } },
    { name: 'negative origin, half pixel band rounds up', b: leftMonitor, p: [-2700, -100, 864, 1000, 112.5], want: { x: -2672, y: -100 } },
  ];
  for (const c of cases) {
    test(c.name, () => assert.deepEqual(keepOnScreenTarget(c.b, ...c.p), c.want));
  }
});

test('default corner: 24 × scale px inside the bottom-right corner', () => {
  assert.deepEqual(defaultPosition(primary, 600, 700, 1), { x: 1296, y: 356 });
  assert.deepEqual(defaultPosition(leftMonitor, 864, 1000, 1.5), { x: -864 - 36, y: 1240 - 1000 - 36 });
  // 24 × 1.25 = 30; 24 × 1.0625 = 25.5 rounds to 26.
  assert.deepEqual(defaultPosition(primary, 100, 100, 1.0625), { x: 1794, y: 954 });
});

test('stored position text', () => {
  const cases = [
    ['120,340', { x: 120, y: 340 }],
    ['-2600,-150', { x: -2600, y: -150 }],
    ['1.5,2,junk', { x: 1.5, y: 2 }],
    ['', null],
    [null, null],
    ['12', null],
    ['a,b', null],
    ['1,', null],
    ['Infinity,3', null],
  ];
  for (const [text, want] of cases) assert.deepEqual(parseStoredPosition(text), want, String(text));
});

test('hit-area key: force, then the compact rectangles in x, y, w, h order', () => {
  assert.equal(hitAreaKey(true, []), 'true|[]');
  assert.equal(
    hitAreaKey(false, [{ h: 512, w: 384, y: 10, x: 8 }]),
    'false|[{"x":8,"y":10,"w":384,"h":512}]',
  );
  assert.notEqual(hitAreaKey(false, [{ x: 8, y: 10, w: 384, h: 512 }]), hitAreaKey(false, [{ x: 9, y: 10, w: 384, h: 512 }]));
});

test('menu stays 4 px inside the window', () => {
  assert.deepEqual(menuPosition(50, 60, 400, 500, 120, 100), { left: 50, top: 60 });
  assert.deepEqual(menuPosition(390, 490, 400, 500, 120, 100), { left: 276, top: 396 });
  assert.deepEqual(menuPosition(10, 10, 100, 80, 120, 100), { left: 4, top: 4 });
});
