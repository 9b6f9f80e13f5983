// The pet stage on a real X display: default corner, drag and docking,
// click-through beside the character, and position and docking kept across a
// restart.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import { usePetFixture } from './fixture.mjs';
import { findWindows, run, screenshot, startClickWitness, waitFor, windowInfo } from './lib.mjs';

// Layout on a 1920 × 1080 monitor at scale 1 with the default settings: a
// 110 × 146 character in a 216 × 326 window (180 px of bubble headroom).
const SPRITE = { width: 110, height: 146 };
const WINDOW = { width: 216, height: 326 };
const BAND = (WINDOW.width - SPRITE.width) / 2;
const EDGE_LEAN_MS = 8000;

const kit = usePetFixture({ display: { width: 1920, height: 1080 } });

// Her pets share the file's data home: what one keeps, the next finds.
const launch = (t) => kit.launch(t, { dataHome: kit.dataHome });

function geometry(id) {
  return windowInfo(kit.display, id);
}

function spriteCentre(win) {
  return {
    x: Math.round(win.x + win.width / 2),
    y: Math.round(win.y + win.height - SPRITE.height / 2),
  };
}

function pixel(x, y) {
  const out = run('import', ['-window', 'root', '-crop', `1x1+${x}+${y}`, 'txt:-'], kit.display.env);
  const [, r, g, b] = out.match(/\((\d+(?:\.\d+)?)%?,\s*(\d+(?:\.\d+)?)%?,\s*(\d+(?:\.\d+)?)%?/) ?? [];
  return [Number(r), Number(g), Number(b)];
}

function xdotool(...args) {
  return run('xdotool', args.map(String), kit.display.env);
}

test('she stands at the default corner, lets clicks through beside her, docks when dragged to the left edge, and keeps it after a restart', async (t) => {
  let { pet, id } = await launch(t);
  t.after(() => pet.kill());

  const first = geometry(id);
  screenshot(kit.display, 'pet-stage-default-corner');
  assert.equal(first.width, WINDOW.width);
  assert.equal(first.height, WINDOW.height);
  assert.ok(Math.abs(first.x - (1920 - WINDOW.width - 24)) <= 1, `x ${first.x}`);
  assert.ok(Math.abs(first.y - (1080 - WINDOW.height - 24)) <= 1, `y ${first.y}`);
  const centre = spriteCentre(first);
  const corner = pixel(first.x + 4, first.y + 4);
  assert.notDeepEqual(pixel(centre.x, centre.y), corner, 'the character is drawn at her place');

  // Clicks: beside her they reach the window below, on her they do not.
  const witness = startClickWitness(kit.display, first.x - 100, first.y - 100, WINDOW.width + 200, WINDOW.height + 200);
  t.after(() => witness.child.kill());
  await waitFor(() => findWindows(kit.display, 'Event Tester', { onlyVisible: true })[0], { what: 'xev window' });
  xdotool('windowraise', id);
  await sleep(800);
  xdotool('mousemove', first.x + 6, first.y + 6);
  // Leaves the hit test a few polls to follow the pointer, and xev time to
  // report, also on a loaded machine.
  await sleep(800);
  // The page declares her solid area a moment after it shows her; on a
  // loaded machine the first click may still land on the window, so the
  // click is repeated until one comes through.
  await waitFor(
    () => {
      if (witness.presses >= 1) return true;
      xdotool('click', 1);
      return false;
    },
    { timeout: 15000, interval: 1000, what: 'the click through the transparent part' },
  );
  const before = witness.presses;
  xdotool('mousemove', centre.x, centre.y);
  await sleep(300);
  xdotool('click', 1);
  await sleep(800);
  assert.equal(witness.presses, before, 'a click on her stays with the pet');
  witness.child.kill();

  // Drag her by the body towards the left edge and let go near it.
  xdotool('mousemove', centre.x, centre.y);
  await sleep(200);
  xdotool('mousedown', 1);
  await sleep(300);
  const target = { x: SPRITE.width / 2 + 15, y: 500 };
  const steps = 40;
  for (let i = 1; i <= steps; i += 1) {
    const x = Math.round(centre.x + ((target.x - centre.x) * i) / steps);
    const y = Math.round(centre.y + ((target.y - centre.y) * i) / steps);
    xdotool('mousemove', x, y);
    await sleep(25);
  }
  await sleep(300);
  const moving = geometry(id);
  assert.ok(moving.x < first.x - 1000, `the window followed the pointer (x ${moving.x})`);
  xdotool('mouseup', 1);
  const docked = await waitFor(
    () => {
      const g = geometry(id);
      return g.x === -BAND ? g : null;
    },
    { timeout: 5000, what: `docking at x ${-BAND}` },
  );
  screenshot(kit.display, 'pet-stage-docked-left');
  const dockedState = await kit.host.layout();
  assert.equal(dockedState.edge, 'left');
  assert.equal(dockedState.shown, 'edge:left');

  // Restart: docked again at the same place.
  await sleep(1500);
  await pet.kill('SIGTERM');
  ({ pet, id } = await launch(t));
  const restarted = await kit.host.layout();
  assert.equal(restarted.edge, 'left');
  assert.equal(restarted.shown, 'edge:left');
  await sleep(EDGE_LEAN_MS + 1500);
  screenshot(kit.display, 'pet-stage-docked-after-restart');
  assert.equal((await kit.host.layout()).still, 'edge-lean-hold', 'the lean ends on its hold still');
  const again = geometry(id);
  assert.equal(again.y, docked.y);
  assert.equal(again.x, docked.x);
});
