// Two monitors of different sizes side by side: a 1920 × 1080 primary on the
// left and a 1280 × 1024 one on its right. The window is laid out from the
// primary; placing, docking and keeping her on screen go by the monitor she
// stands on; a restart brings her back to the second one, or, with it gone,
// onto the primary. Her whole sprite stays on a monitor wherever she is let
// go, also in the strip below the smaller monitor that no monitor shows.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import { usePetFixture } from './fixture.mjs';
import { BUILD, dragPointer, grabRegion, makeDataHome, run, screenshot, waitFor, windowInfo } from './lib.mjs';

const PRIMARY = { left: 0, right: 1920, top: 0, bottom: 1080 };
const SECOND = { left: 1920, right: 3200, top: 0, bottom: 1024 };
// Laid out from the primary's 1080 rows at the default scales.
const SPRITE = { width: 110, height: 146 };
const WINDOW = { width: 216, height: 326 };
const BAND = (WINDOW.width - SPRITE.width) / 2;

const BOTH = ['1920x1080+0+0', '1280x1024+1920+0'];

const kit = usePetFixture({ display: { monitors: [{ width: 1920, height: 1080 }, { width: 1280, height: 1024 }] } });

const launch = (t, data) => kit.launch(t, { dataHome: data });

function spriteCentre(win) {
  return { x: Math.round(win.x + win.width / 2), y: Math.round(win.y + win.height - SPRITE.height / 2) };
}

// Her sprite's box on the screen, from her window.
function spriteBox(win) {
  const bottom = win.y + win.height;
  return { left: win.x + BAND, right: win.x + win.width - BAND, top: bottom - SPRITE.height, bottom };
}

function assertOn(box, monitor, what) {
  const inside = box.left >= monitor.left && box.right <= monitor.right && box.top >= monitor.top && box.bottom <= monitor.bottom;
  assert.ok(inside, `${what}: sprite box ${JSON.stringify(box)} on ${JSON.stringify(monitor)}`);
}

// The monitors the X server lights, as a desk where one is plugged or unplugged.
function setMonitors(layout) {
  run(join(BUILD, 'x-monitors'), layout, kit.display.env);
}

// Her picture fills a good share of her sprite box: what the screen shows
// there while she runs, against the desktop once she has quit.
async function assertSpriteShown(pet, box) {
  const rect = { x: box.left, y: box.top, width: box.right - box.left, height: box.bottom - box.top };
  const shown = grabRegion(kit.display, rect);
  await pet.kill();
  await sleep(500);
  const desktop = grabRegion(kit.display, rect);
  let differing = 0;
  for (let i = 0; i < shown.length; i += 3) {
    if (shown[i] !== desktop[i] || shown[i + 1] !== desktop[i + 1] || shown[i + 2] !== desktop[i + 2]) differing += 1;
  }
  const share = differing / (rect.width * rect.height);
  assert.ok(share > 0.2, `${(share * 100).toFixed(1)} % of her sprite box showed her`);
}

async function settled(id, probe, what) {
  return waitFor(
    () => {
      const g = windowInfo(kit.display, id);
      return probe(g) ? g : null;
    },
    { timeout: 5000, what },
  ).catch(() => windowInfo(kit.display, id));
}

// A layout with the settings as they are, as a save from the settings page.
async function relayout() {
  const settings = await kit.host.ask({ type: 'debug-settings' }, 'settings');
  await kit.host.ask({ type: 'debug-settings', set: settings }, 'settings');
  await sleep(1000);
}

test('the display has the two monitors the tests need', () => {
  assert.match(run('xdpyinfo', [], kit.display.env), /dimensions:\s+3200x1080 pixels/);
  // The server's Xinerama view follows its RandR monitors.
  const heads = run('xdpyinfo', ['-ext', 'XINERAMA'], kit.display.env).match(/head #\d+: \S+ @ \S+/g);
  assert.deepEqual(heads, ['head #0: 1920x1080 @ 0,0', 'head #1: 1280x1024 @ 1920,0']);
});

test('she starts in the primary corner, docks at the second monitor’s outer edge, and comes back there after a restart', async (t) => {
  const data = makeDataHome();
  t.after(data.cleanup);
  let { pet, id } = await launch(t, data);
  t.after(() => pet.kill());

  const first = windowInfo(kit.display, id);
  screenshot(kit.display, 'two-monitors-default-corner');
  assert.deepEqual([first.width, first.height], [WINDOW.width, WINDOW.height], 'laid out from the primary');
  assert.ok(Math.abs(first.x + first.width - (PRIMARY.right - 24)) <= 1, `right edge ${first.x + first.width}`);
  assert.ok(Math.abs(first.y + first.height - (PRIMARY.bottom - 24)) <= 1, `bottom ${first.y + first.height}`);

  // Drag her by the body onto the second monitor, up a little so that she
  // stands on it whole, and let go 10 px short of its outer edge.
  const from = spriteCentre(first);
  const to = { x: SECOND.right - SPRITE.width / 2 - 10, y: from.y - 200 };
  await dragPointer(kit.display, from, to);
  const dockedX = SECOND.right - WINDOW.width + BAND;
  const docked = await waitFor(
    () => {
      const g = windowInfo(kit.display, id);
      return g.x === dockedX ? g : null;
    },
    { timeout: 5000, what: `docking at x ${dockedX}` },
  ).catch(() => windowInfo(kit.display, id));
  screenshot(kit.display, 'two-monitors-docked-right');
  assert.equal(docked.x, dockedX, `docked at the second monitor's right edge (x ${docked.x})`);
  assert.equal((await kit.host.layout()).edge, 'right');

  // A layout keeps her docked there.
  await relayout();
  assert.equal(windowInfo(kit.display, id).x, dockedX, 'still docked after a layout');

  await sleep(1000);
  await pet.kill('SIGTERM');
  ({ pet, id } = await launch(t, data));
  const restarted = windowInfo(kit.display, id);
  screenshot(kit.display, 'two-monitors-after-restart');
  assert.equal(restarted.x, dockedX, `back on the second monitor (x ${restarted.x})`);
  assert.equal(restarted.y, docked.y);
  assert.equal((await kit.host.layout()).edge, 'right');
});

test('a layout keeps her on the second monitor by its own bounds', async (t) => {
  const data = makeDataHome();
  t.after(data.cleanup);
  const { pet, id } = await launch(t, data);
  t.after(() => pet.kill());

  // Off the second monitor's bottom, which lies 56 px above the primary's:
  // only the second monitor's bounds bring her back up.
  const x = 2400;
  run('xdotool', ['windowmove', id, String(x), String(SECOND.bottom - WINDOW.height + 40)], kit.display.env);
  await sleep(1000);
  await relayout();
  const kept = windowInfo(kit.display, id);
  screenshot(kit.display, 'two-monitors-kept-on-second');
  assert.equal(kept.x, x);
  assert.equal(kept.y + kept.height, SECOND.bottom, `bottom ${kept.y + kept.height}`);

  // Past the second monitor's outer edge: the sprite comes back inside it.
  run('xdotool', ['windowmove', id, String(SECOND.right - WINDOW.width + BAND + 60), '300'], kit.display.env);
  await sleep(1000);
  await relayout();
  const inside = windowInfo(kit.display, id);
  assert.equal(inside.x + inside.width - BAND, SECOND.right, `sprite's right edge ${inside.x + inside.width - BAND}`);
});

test('with the second monitor gone, a restart shows her whole sprite on the primary, moved the least', async (t) => {
  t.after(() => setMonitors(BOTH));
  const cases = [
    { name: 'standing on it', at: SECOND.left + 880, edge: null, x: SECOND.left + 880 - WINDOW.width / 2 },
    { name: 'docked at its outer edge', at: SECOND.right - SPRITE.width / 2 - 10, edge: 'right', x: SECOND.right - WINDOW.width + BAND },
  ];
  for (const c of cases) {
    setMonitors(BOTH);
    const data = makeDataHome();
    t.after(data.cleanup);
    let { pet, id } = await launch(t, data);
    t.after(() => pet.kill());
    const from = spriteCentre(windowInfo(kit.display, id));
    await dragPointer(kit.display, from, { x: c.at, y: 300 });
    const left = await settled(id, (g) => g.x === c.x, `${c.name}: on the second monitor at x ${c.x}`);
    assertOn(spriteBox(left), SECOND, `${c.name}, before the restart`);
    assert.equal((await kit.host.layout()).edge, c.edge, c.name);
    await sleep(1000);
    await pet.kill('SIGTERM');

    setMonitors([BOTH[0]]);
    assert.match(run('xdpyinfo', [], kit.display.env), /dimensions:\s+1920x1080 pixels/);
    ({ pet, id } = await launch(t, data));
    const back = windowInfo(kit.display, id);
    screenshot(kit.display, `two-monitors-second-gone-${c.edge ?? 'standing'}`);
    assert.equal(back.mapState, 'IsViewable');
    const box = spriteBox(back);
    assertOn(box, PRIMARY, c.name);
    // The least move: straight left until her sprite's right edge meets the
    // primary's, at the height she stood.
    assert.equal(box.right, PRIMARY.right, `${c.name}: sprite's right edge`);
    assert.equal(back.y, left.y, `${c.name}: the height she stood at`);
    assert.equal((await kit.host.layout()).edge, c.edge, `${c.name}: the docked side stays`);
    await assertSpriteShown(pet, box);
  }
});

test('let go where no monitor shows her whole, her whole sprite stays on one', async (t) => {
  const cases = [
    {
      // Held by the head and let go with her feet in the strip below the
      // smaller monitor.
      name: 'in the strip below the smaller monitor',
      grab: 15,
      to: { x: 2500, y: SECOND.bottom - SPRITE.height + 15 + 40 },
      monitor: SECOND,
      want: (box) => box.bottom === SECOND.bottom,
    },
    {
      // Held by the feet and let go at the top while docking at the left.
      name: 'at the top of a monitor while docking',
      grab: SPRITE.height - 10,
      to: { x: PRIMARY.left + SPRITE.width / 2 + 10, y: 5 },
      monitor: PRIMARY,
      want: (box) => box.top === PRIMARY.top,
    },
  ];
  for (const c of cases) {
    const data = makeDataHome();
    t.after(data.cleanup);
    const { pet, id } = await launch(t, data);
    t.after(() => pet.kill());
    const start = windowInfo(kit.display, id);
    const from = { x: spriteCentre(start).x, y: spriteBox(start).top + c.grab };
    await dragPointer(kit.display, from, c.to);
    const dropped = await settled(id, (g) => c.want(spriteBox(g)), `${c.name}: her sprite on the monitor`);
    screenshot(kit.display, `two-monitors-dropped-${c.monitor === SECOND ? 'strip' : 'top'}`);
    const box = spriteBox(dropped);
    assertOn(box, c.monitor, c.name);
    assert.ok(c.want(box), `${c.name}: ${JSON.stringify(box)}`);
    await assertSpriteShown(pet, box);
  }
});
