// X11 without a compositing manager: the server shows her window's clear
// pixels black, so her window is cut to the boxes of what she draws. On a
// plain-coloured desktop her headroom and the bands beside her sprite show
// the desktop's colour, her sprite, bubble and menu show, clicks beside her
// still pass and her sprite still takes hers; a compositing manager started
// under her takes the cut off, and stopping it brings the cut back.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { before, test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import { usePetFixture } from './fixture.mjs';
import {
  findWindows,
  grabRegion,
  paintDesktop,
  run,
  screenshot,
  spriteBox,
  startClickWitness,
  track,
  waitFor,
  windowInfo,
} from './lib.mjs';

const DESKTOP = [40, 150, 90];
const NOTICE = 'no compositing manager runs';
const notices = (text) => text.split(NOTICE).length - 1;

const kit = usePetFixture({ display: { width: 1920, height: 1080, compositor: false } });

before(async () => {
  await kit.ready;
  await paintDesktop(kit.display, DESKTOP);
});

const xdotool = (...args) => run('xdotool', args.map(String), kit.display.env);

// The pixels of a rectangle of her window (window coordinates) that are not
// the desktop's colour.
function unlikeDesktop(shot, width, { left, top, right, bottom }) {
  let count = 0;
  for (let y = top; y < bottom; y += 1) {
    for (let x = left; x < right; x += 1) {
      const at = (y * width + x) * 3;
      if (shot[at] !== DESKTOP[0] || shot[at + 1] !== DESKTOP[1] || shot[at + 2] !== DESKTOP[2]) count += 1;
    }
  }
  return count;
}

// The pixels of a rectangle of her window that she has drawn: neither the
// desktop's colour nor the black of a window the server shows undrawn.
function drawnPixels(shot, width, { left, top, right, bottom }) {
  let count = 0;
  for (let y = top; y < bottom; y += 1) {
    for (let x = left; x < right; x += 1) {
      const [r, g, b] = shot.subarray((y * width + x) * 3, (y * width + x) * 3 + 3);
      const desktop = r === DESKTOP[0] && g === DESKTOP[1] && b === DESKTOP[2];
      if (!desktop && Math.max(r, g, b) > 40) count += 1;
    }
  }
  return count;
}

// Her window once her sprite is drawn in it.
function spriteDrawn(win, sprite, what) {
  return waitFor(() => drawnPixels(grabRegion(kit.display, win), win.width, sprite) > 0, { timeout: 20000, what });
}

// What of her window lies outside her sprite box: her headroom and the
// bands to either side of her sprite.
function outsideSprite(win, sprite) {
  return [
    { left: 0, top: 0, right: win.width, bottom: sprite.top },
    { left: 0, top: sprite.top, right: sprite.left, bottom: win.height },
    { left: sprite.right, top: sprite.top, right: win.width, bottom: win.height },
  ];
}

// Her window once nothing outside her sprite box differs from the desktop.
async function onlySpriteShows(win, sprite, what) {
  return waitFor(
    () => {
      const shot = grabRegion(kit.display, win);
      const outside = outsideSprite(win, sprite).reduce((sum, part) => sum + unlikeDesktop(shot, win.width, part), 0);
      return outside === 0 ? shot : null;
    },
    { timeout: 20000, interval: 200, what },
  );
}

function shapeOf(id) {
  const out = run('xwininfo', ['-shape', '-id', id], kit.display.env);
  const match = out.match(/Window shape extents:\s+(\d+)x(\d+)\+(-?\d+)\+(-?\d+)/);
  if (!match) return null;
  const [width, height, x, y] = match.slice(1).map(Number);
  return { x, y, width, height };
}

async function launchPet(t) {
  const launched = await kit.launch(t);
  const win = windowInfo(kit.display, launched.id);
  const layout = await kit.host.layout();
  return { ...launched, win, layout, sprite: spriteBox(layout) };
}

test('without a compositor only her sprite shows, clicks beside her pass and her sprite takes hers', async (t) => {
  const { id, pet, win, sprite } = await launchPet(t);
  await onlySpriteShows(win, sprite, 'her headroom and the bands beside her to show the desktop');
  await spriteDrawn(win, sprite, 'her sprite to be drawn');
  screenshot(kit.display, 'no-compositor');
  await waitFor(() => notices(pet.stderr) > 0, { what: 'the notice that no compositing manager runs' });

  const witness = startClickWitness(kit.display, win.x - 100, win.y - 100, win.width + 200, win.height + 200);
  t.after(() => witness.child.kill());
  await waitFor(() => findWindows(kit.display, 'Event Tester', { onlyVisible: true })[0], { what: 'the witness window' });
  xdotool('windowraise', id);
  await sleep(500);

  // Her headroom's corner passes the click to the window beneath.
  xdotool('mousemove', win.x + 6, win.y + 6, 'click', 1);
  await waitFor(() => witness.presses === 1, { what: 'the click in her headroom at the witness' });

  // A right click on her sprite opens her menu, which shows beside her sprite.
  const centre = { x: win.x + Math.round((sprite.left + sprite.right) / 2), y: win.y + Math.round((sprite.top + sprite.bottom) / 2) };
  xdotool('mousemove', centre.x, centre.y);
  await kit.host.pointerAt(centre.x, centre.y, { solid: true });
  xdotool('click', 3);
  await kit.host.layoutWhen((l) => l.menuOpen, 'her menu to open');
  const rightBand = { left: sprite.right, top: sprite.top, right: win.width, bottom: win.height };
  await waitFor(() => drawnPixels(grabRegion(kit.display, win), win.width, rightBand) > 0, {
    what: 'her menu to show beside her sprite',
  });
  screenshot(kit.display, 'no-compositor-menu');
  assert.equal(witness.presses, 1, 'the right click on her sprite did not reach the window beneath');
  assert.equal(notices(pet.stderr), 1, pet.stderr);
});

test('without a compositor her bubble shows while it shows, and her window is cut back to her sprite after it', async (t) => {
  const { win, sprite } = await launchPet(t);
  await onlySpriteShows(win, sprite, 'only her sprite before the bubble');
  await spriteDrawn(win, sprite, 'her sprite to be drawn');
  kit.host.send({ type: 'task-complete', title: '整理桌面', label: 'VREK', outcome: 'success' });
  const shown = await kit.host.layoutWhen((l) => l.bubbleShown, 'her bubble');
  // Its middle row, across the window's middle, where its box lies whatever its shift.
  const row = Math.round(shown.bubbleTop + shown.bubbleH / 2);
  const across = { left: Math.round(win.width / 2) - 10, top: row, right: Math.round(win.width / 2) + 10, bottom: row + 1 };
  await waitFor(() => drawnPixels(grabRegion(kit.display, win), win.width, across) === 20, {
    what: 'her bubble to show over the desktop',
  });
  screenshot(kit.display, 'no-compositor-bubble');
  await kit.host.layoutWhen((l) => !l.bubbleShown, 'her bubble to hide', { timeout: 60000 });
  await onlySpriteShows(win, sprite, 'only her sprite once the bubble has gone');
  await spriteDrawn(win, sprite, 'her sprite drawn once the bubble has gone');
});

test('a compositor started under her takes the cut off, and stopping it brings the cut back', async (t) => {
  const { id, pet, win, sprite } = await launchPet(t);
  await onlySpriteShows(win, sprite, 'only her sprite before the compositor');
  const cut = { x: sprite.left, y: sprite.top, width: sprite.right - sprite.left, height: sprite.bottom - sprite.top };
  assert.deepEqual(shapeOf(id), cut);
  // Said once none has run for a moment; not again when one comes and goes.
  await waitFor(() => notices(pet.stderr) > 0, { what: 'the notice that no compositing manager runs' });

  const compositor = track(spawn('xcompmgr', [], { env: kit.display.env, stdio: 'ignore', detached: true }));
  const stopCompositor = async () => {
    if (compositor.exitCode !== null || compositor.signalCode !== null) return;
    const gone = new Promise((resolveExit) => compositor.once('exit', resolveExit));
    process.kill(-compositor.pid, 'SIGTERM');
    await gone;
  };
  t.after(stopCompositor);
  await waitFor(() => shapeOf(id) === null, { what: 'the cut to come off under the compositor' });
  // Composited, her clear pixels show the desktop as they did before.
  await onlySpriteShows(win, sprite, 'her composited window to show the desktop beside her');

  await stopCompositor();
  await waitFor(() => JSON.stringify(shapeOf(id)) === JSON.stringify(cut), { what: 'the cut to come back' });
  await onlySpriteShows(win, sprite, 'only her sprite once the compositor has stopped');
  await spriteDrawn(win, sprite, 'her sprite drawn once the compositor has stopped');
  assert.equal(notices(pet.stderr), 1, pet.stderr);
});
