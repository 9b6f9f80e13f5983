import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import {
  defaultPosition,
  dockedX,
  hitAreaKey,
  keepOnScreenTarget,
  keepSpriteOn,
  leastMoveOnto,
  menuPosition,
  monitorBounds,
  nearestMonitor,
  parseStoredPosition,
  positionOnSomeMonitor,
  roundHalfUp,
  spriteBox,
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

// The desk of the two-monitor tests: the primary and a smaller one on its
// right, which leaves a strip (x 1920–3200, y 1024–1080) that no monitor
// shows. Window 216 × 326 with a 110 × 146 sprite: side bands of 53.
const second = monitorBounds({ position: { x: 1920, y: 0 }, size: { width: 1280, height: 1024 } });
const desk = { w: 216, h: 326, band: 53, spriteHeight: 146 };

test('her sprite box: between the side bands, on the window bottom', () => {
  assert.deepEqual(spriteBox(100, 200, 216, 326, 53, 146), { left: 153, right: 263, top: 380, bottom: 526 });
  assert.deepEqual(spriteBox(100, 200, 216, 326, 0, 0), { left: 100, right: 316, top: 526, bottom: 526 }, 'before the first layout');
  assert.equal(spriteBox(0, 0, 216, 100, 53, 146).top, 0, 'never taller than the window');
});

describe('least move onto a monitor', () => {
  const box = (left, top, width = 110, height = 146) => ({ left, right: left + width, top, bottom: top + height });
  const cases = [
    { name: 'inside: no move', b: primary, box: box(500, 500), want: { dx: 0, dy: 0 } },
    { name: 'touching every edge counts as inside', b: primary, box: box(0, 0, 1920, 1080), want: { dx: 0, dy: 0 } },
    { name: 'in the strip below a smaller monitor', b: second, box: box(2453, 934), want: { dx: 0, dy: -56 } },
    { name: 'head above the top', b: primary, box: box(1757, -13), want: { dx: 0, dy: 13 } },
    { name: 'past a corner: both ways at once', b: primary, box: box(1850, 1000), want: { dx: -40, dy: -66 } },
    { name: 'wider and taller than the monitor: right edge and top', b: monitorBounds({ position: { x: 0, y: 0 }, size: { width: 100, height: 100 } }), box: box(-20, -20, 150, 150), want: { dx: -30, dy: 20 } },
  ];
  for (const c of cases) test(c.name, () => assert.deepEqual(leastMoveOnto(c.b, c.box), c.want));
});

describe('nearest monitor', () => {
  const box = (left, top) => ({ left, right: left + 110, top, bottom: top + 146 });
  const cases = [
    { name: 'the one she stands on', monitors: [primary, second], box: box(2500, 300), want: second, distance: 0 },
    { name: 'straddling two: the smaller move wins', monitors: [primary, second], box: box(1903, 300), want: second, distance: 17 },
    { name: 'in the strip: the monitor above, not the primary beside', monitors: [primary, second], box: box(2453, 934), want: second, distance: 56 },
    { name: 'equal moves: the first listed wins', monitors: [primary, second], box: box(1865, 300), want: primary, distance: 55 },
  ];
  for (const c of cases) {
    test(c.name, () => {
      const nearest = nearestMonitor(c.monitors, c.box);
      assert.deepEqual(nearest.bounds, c.want);
      assert.equal(nearest.distance, c.distance);
    });
  }
  test('no monitors: none', () => assert.equal(nearestMonitor([], box(0, 0)), null));
});

describe('a stored position on no monitor moves the least distance onto the nearest', () => {
  const { w, h, band, spriteHeight } = desk;
  const cases = [
    { name: 'on the second monitor, and it is gone', monitors: [primary], at: [2792, 47], want: { x: 1757, y: 47 } },
    { name: 'docked at the gone monitor’s right edge: docked at the primary’s', monitors: [primary], at: [3037, 500], want: { x: 1757, y: 500 } },
    { name: 'on the second monitor, and it is there', monitors: [primary, second], at: [2792, 47], want: null },
    { name: 'docked: the side bands may hang off', monitors: [primary], at: [-53, 700], want: null },
    { name: 'in the strip below the smaller monitor', monitors: [primary, second], at: [2400, 754], want: { x: 2400, y: 698 } },
    { name: 'above every monitor', monitors: [primary, second], at: [300, -400], want: { x: 300, y: -180 } },
    { name: 'left of a monitor with a negative origin', monitors: [leftMonitor, primary], at: [-3000, 0], want: { x: -2613, y: 0 } },
    { name: 'no monitors known: stays', monitors: [], at: [5000, 5000], want: null },
  ];
  for (const c of cases) {
    test(c.name, () => assert.deepEqual(positionOnSomeMonitor(c.monitors, ...c.at, w, h, band, spriteHeight), c.want));
  }
  test('unknown sprite: the window’s width and bottom edge stand for her', () => {
    assert.deepEqual(positionOnSomeMonitor([primary], 1800, 900, w, h, 0, 0), { x: 1704, y: 754 });
  });
});

describe('keep her sprite on the monitor after a drop or a layout', () => {
  const { w, h, band, spriteHeight } = desk;
  const cases = [
    { name: 'inside: stays where it is', b: primary, at: [500, 300], want: { x: 500, y: 300 } },
    { name: 'dropped in the strip below the smaller monitor', b: second, at: [2400, 748], want: { x: 2400, y: 698 } },
    { name: 'docked at the top: her head comes down, the band above may stay off', b: primary, at: [1757, -193], want: { x: 1757, y: -180 } },
    { name: 'window taller than the monitor: her sprite wins over its top', b: monitorBounds({ position: { x: 0, y: 0 }, size: { width: 800, height: 300 } }), at: [100, 0], want: { x: 100, y: -26 } },
    // Scale 1.5: a 292 px sprite in a 324 × 562 window, bands of 16.5.
    { name: 'scale 1.5, off the left and below: the half pixel rounds up', b: leftMonitor, at: [-2600, 800], w: 324, h: 562, band: 16.5, spriteHeight: 194.66666666666666 * 1.5, want: { x: -2576, y: 678 } },
  ];
  for (const c of cases) {
    test(c.name, () => assert.deepEqual(keepSpriteOn(c.b, ...c.at, c.w ?? w, c.h ?? h, c.band ?? band, c.spriteHeight ?? spriteHeight), c.want));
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
