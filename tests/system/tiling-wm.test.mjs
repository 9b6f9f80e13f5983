// Her under a tiling window manager, i3 on X11, as a new user of it meets
// her: beside a tiled window she floats at her own size and corner, above
// it, with no border; a drag by her body moves her and docks her at the left
// edge; a click on her sprite stays hers, one on her headroom reaches the
// window beneath.
// side by side: its own display and window manager; its waits are generous limits only.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import { usePetFixture } from './fixture.mjs';
import { findWindows, run, screenshot, startClickWitness, waitFor, windowInfo } from './lib.mjs';

// The default layout on a 1920 × 1080 monitor at scale 1.
const SPRITE = { width: 110, height: 146 };
const WINDOW = { width: 216, height: 326 };
const CORNER = { x: 1920 - WINDOW.width - 24, y: 1080 - WINDOW.height - 24 };
const BAND = (WINDOW.width - SPRITE.width) / 2;

const kit = usePetFixture({ display: { width: 1920, height: 1080, wm: 'i3', compositor: false } });

const xdotool = (...args) => run('xdotool', args.map(String), kit.display.env);

function spriteCentre(g) {
  return { x: Math.round(g.x + g.width / 2), y: Math.round(g.y + g.height - SPRITE.height / 2) };
}

// Clicks at a point until `counted` says one arrived or the limit passes;
// answers whether one did. Her hit test follows the pointer a few polls
// later, and a loaded machine may take its time.
async function clickUntil(at, counted, { timeout = 15000 } = {}) {
  xdotool('mousemove', at.x, at.y);
  await sleep(500);
  return waitFor(
    () => {
      if (counted()) return true;
      xdotool('click', 1);
      return false;
    },
    { timeout, interval: 1000 },
  ).catch(() => false);
}

test('under i3 she floats beside a tiled window at her size and corner, above it and unframed, takes her clicks, passes her headroom’s and docks when dragged', async (t) => {
  // The tiled window first, as a user's desktop has one: it fills the
  // workspace, and a window i3 tiled beside it would take half of it.
  const beneath = startClickWitness(kit.display, 0, 0, 800, 600);
  t.after(() => beneath.child.kill());
  const beneathId = await waitFor(() => findWindows(kit.display, 'Event Tester', { onlyVisible: true })[0], { what: 'the tiled window' });
  const { pet, id } = await kit.launch(t);
  t.after(() => pet.kill());

  const g = await waitFor(
    () => {
      const now = windowInfo(kit.display, id);
      return now.width === WINDOW.width && now.height === WINDOW.height && now;
    },
    { timeout: 15000, what: 'her window at her own size' },
  ).catch(() => windowInfo(kit.display, id));
  screenshot(kit.display, 'tiling-wm-i3-beside-a-tiled-window');
  assert.deepEqual([g.width, g.height], [WINDOW.width, WINDOW.height], 'her own size, not a tile');
  assert.ok(Math.abs(g.x - CORNER.x) <= 1 && Math.abs(g.y - CORNER.y) <= 1, `at her corner, not (${g.x}, ${g.y})`);
  // The tiled window keeps the whole workspace: she takes no tile of it.
  const tiled = windowInfo(kit.display, beneathId);
  assert.ok(tiled.width >= 1900, `the tiled window is ${tiled.width} px wide`);
  // No border: i3 draws a floating window's border in its frame, around
  // her client area, whose outer size would then be larger.
  const frame = run('xwininfo', ['-id', id, '-frame'], kit.display.env);
  assert.match(frame, new RegExp(`Width: ${WINDOW.width}\\n`), frame);

  // Her sprite is hers, above the tiled window; her headroom passes.
  const centre = spriteCentre(g);
  const before = beneath.presses;
  xdotool('mousemove', centre.x, centre.y);
  await kit.host.pointerAt(centre.x, centre.y, { solid: true, timeout: 30000 });
  xdotool('click', 1);
  await sleep(1000);
  assert.equal(beneath.presses, before, 'a click on her sprite stays hers');
  const passed = await clickUntil({ x: g.x + 20, y: g.y + 20 }, () => beneath.presses > before);
  assert.ok(passed, 'a click on her headroom reaches the tiled window');

  // A drag by her body to the left edge: she follows, then docks.
  xdotool('mousemove', centre.x, centre.y);
  await kit.host.pointerAt(centre.x, centre.y, { solid: true, timeout: 30000 });
  xdotool('mousedown', 1);
  await sleep(300);
  const target = { x: SPRITE.width / 2 + 15, y: 500 };
  const steps = 40;
  for (let i = 1; i <= steps; i += 1) {
    xdotool('mousemove', Math.round(centre.x + ((target.x - centre.x) * i) / steps), Math.round(centre.y + ((target.y - centre.y) * i) / steps));
    await sleep(25);
  }
  const moving = await waitFor(
    () => {
      const now = windowInfo(kit.display, id);
      return now.x < g.x - 1000 && now;
    },
    { timeout: 15000, what: 'her window following the drag' },
  ).catch(() => windowInfo(kit.display, id));
  assert.ok(moving.x < g.x - 1000, `her window followed the drag (x ${moving.x})`);
  xdotool('mouseup', 1);
  const docked = await waitFor(
    () => {
      const now = windowInfo(kit.display, id);
      return now.x === -BAND && now;
    },
    { timeout: 15000, what: `docking at x ${-BAND}` },
  ).catch(() => windowInfo(kit.display, id));
  screenshot(kit.display, 'tiling-wm-i3-docked-left');
  assert.equal(docked.x, -BAND, 'docked at the left edge');
  assert.equal((await kit.host.layout()).edge, 'left');
});
