// X11 without a compositing manager: the server shows her window's clear
// pixels black, so her window is cut to what she draws. On a plain-coloured
// desktop her headroom, the bands beside her sprite and the clear pixels of
// her still inside her sprite's box show the desktop's colour, as do her
// bubble's corners and, before her first picture, all of her window; her
// sprite, bubble and menu show, clicks beside her still pass and her sprite
// still takes hers; a compositing manager started under her takes the cut
// off, and stopping it brings the cut back.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { before, test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import { readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { usePetFixture } from './fixture.mjs';
import {
  PET_TITLE,
  ROOT,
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

// Her still's alpha, decoded from the shipped picture: { width, height, alpha }.
function stillAlpha(name) {
  const out = join(tmpdir(), `vrek-still-${process.pid}.pam`);
  run('dwebp', [join(ROOT, 'web/public/立绘/表情', `${name}.webp`), '-pam', '-o', out]);
  const pam = readFileSync(out);
  rmSync(out);
  const head = pam.subarray(0, 200).toString('latin1');
  const width = Number(/WIDTH (\d+)/.exec(head)[1]);
  const height = Number(/HEIGHT (\d+)/.exec(head)[1]);
  const body = pam.subarray(head.indexOf('ENDHDR\n') + 7);
  const alpha = new Uint8Array(width * height);
  for (let i = 0; i < alpha.length; i += 1) alpha[i] = body[i * 4 + 3];
  return { width, height, alpha };
}

// The pixels of her sprite box (window coordinates) where her still is
// surely clear: no opaque source pixel within two of the box's pixels. Split
// into those beside her head (the upper third of her figure's rows) and
// those about her feet (the lowest fifth, between her figure's widest
// sides: below her dress, beside and between her legs).
function clearPoints(still, layout) {
  const sx = still.width / layout.spriteW;
  const sy = still.height / layout.spriteH;
  const opaqueAt = (x, y) => still.alpha[y * still.width + x] > 0;
  const clearNear = (bx, by) => {
    for (let y = Math.max(0, Math.floor((by - 2) * sy)); y < Math.min(still.height, Math.ceil((by + 3) * sy)); y += 1) {
      for (let x = Math.max(0, Math.floor((bx - 2) * sx)); x < Math.min(still.width, Math.ceil((bx + 3) * sx)); x += 1) {
        if (opaqueAt(x, y)) return false;
      }
    }
    return true;
  };
  const rows = [];
  for (let y = 0; y < still.height; y += 1) {
    let left = -1;
    let right = -1;
    for (let x = 0; x < still.width; x += 1) {
      if (!opaqueAt(x, y)) continue;
      if (left < 0) left = x;
      right = x;
    }
    if (left >= 0) rows.push({ y, left: left / sx, right: right / sx });
  }
  const first = rows[0].y / sy;
  const last = rows.at(-1).y / sy;
  const widest = { left: Math.min(...rows.map((r) => r.left)), right: Math.max(...rows.map((r) => r.right)) };
  const head = [];
  const feet = [];
  const left0 = Math.ceil(layout.spriteLeft);
  const top0 = Math.ceil(layout.spriteTop);
  for (let by = 0; by < Math.floor(layout.spriteH) - 1; by += 1) {
    for (let bx = 0; bx < Math.floor(layout.spriteW) - 1; bx += 1) {
      if (!clearNear(bx, by)) continue;
      const point = { x: left0 + bx, y: top0 + by };
      if (by >= first && by < first + (last - first) / 3) head.push(point);
      if (by > last - (last - first) / 5 && by <= last && bx > widest.left && bx < widest.right) feet.push(point);
    }
  }
  return { head, feet };
}

const unlikePoints = (shot, width, points) =>
  points.filter(({ x, y }) => {
    const at = (y * width + x) * 3;
    return shot[at] !== DESKTOP[0] || shot[at + 1] !== DESKTOP[1] || shot[at + 2] !== DESKTOP[2];
  });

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

test('without a compositor the desktop shows through her still beside her head and about her feet', async (t) => {
  const { win, sprite, layout } = await launchPet(t);
  await onlySpriteShows(win, sprite, 'only her sprite');
  await spriteDrawn(win, sprite, 'her sprite to be drawn');
  assert.equal(layout.shown, 'idle');
  const { head, feet } = clearPoints(stillAlpha('平常'), layout);
  assert.ok(head.length > 100 && feet.length > 100, `${head.length} points beside her head, ${feet.length} about her feet`);
  const shot = await waitFor(
    () => {
      const grab = grabRegion(kit.display, win);
      return unlikePoints(grab, win.width, [...head, ...feet]).length === 0 ? grab : null;
    },
    { timeout: 20000, interval: 200, what: 'the desktop beside her head and about her feet' },
  );
  screenshot(kit.display, 'no-compositor-silhouette');
  assert.ok(drawnPixels(shot, win.width, sprite) > 1000, 'her figure itself shows');
});

// Before her first picture is painted her window shows nothing but, for the
// moment the engine takes to paint it, her still's silhouette: never her
// sprite's box, her headroom or the bands beside her.
test('without a compositor, before her first picture, nothing outside her silhouette is black', async (t) => {
  const launching = kit.launch(t, { settle: false });
  const shownId = await waitFor(() => findWindows(kit.display, PET_TITLE, { onlyVisible: true })[0], {
    timeout: 30000,
    interval: 20,
    what: 'her window to map',
  });
  const win = windowInfo(kit.display, shownId);
  // Grabbed from her window's map until her picture shows, judged once her
  // layout is known.
  const shots = [];
  await waitFor(
    () => {
      const shot = grabRegion(kit.display, win);
      shots.push(shot);
      return drawnPixels(shot, win.width, { left: 0, top: 0, right: win.width, bottom: win.height }) > 1000;
    },
    { timeout: 30000, interval: 20, what: 'her first picture' },
  );
  await launching;
  const layout = await kit.host.layoutWhen((l) => l.spriteW > 0, 'her layout');
  const sprite = spriteBox(layout);
  const clearIn = (name) => {
    const { head, feet } = clearPoints(stillAlpha(name), layout);
    return [...head, ...feet];
  };
  const searching = new Set(clearIn('寻找').map((p) => `${p.x},${p.y}`));
  const points = clearIn('平常').filter((p) => searching.has(`${p.x},${p.y}`));
  assert.ok(points.length > 100, `${points.length} points`);
  shots.forEach((shot, n) => {
    const outside = outsideSprite(win, sprite).reduce((sum, part) => sum + unlikeDesktop(shot, win.width, part), 0);
    const within = unlikePoints(shot, win.width, points).length;
    assert.deepEqual({ outside, within }, { outside: 0, within: 0 }, `grab ${n + 1} of ${shots.length}`);
  });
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
  // Its box's corners are rounded off: the desktop shows there.
  const left = Math.round(win.width / 2 - shown.bubbleW / 2);
  const right = left + shown.bubbleW - 1;
  const top = Math.ceil(shown.bubbleTop);
  const bottom = Math.floor(shown.bubbleTop + shown.bubbleH) - 1;
  const corners = [
    { x: left + 1, y: top + 1 },
    { x: right - 1, y: top + 1 },
    { x: left + 1, y: bottom - 1 },
    { x: right - 1, y: bottom - 1 },
  ];
  assert.deepEqual(unlikePoints(grabRegion(kit.display, win), win.width, corners), []);
  await kit.host.layoutWhen((l) => !l.bubbleShown, 'her bubble to hide', { timeout: 60000 });
  await onlySpriteShows(win, sprite, 'only her sprite once the bubble has gone');
  await spriteDrawn(win, sprite, 'her sprite drawn once the bubble has gone');
});

test('a compositor started under her takes the cut off, and stopping it brings the cut back', async (t) => {
  const { id, pet, win, sprite } = await launchPet(t);
  await onlySpriteShows(win, sprite, 'only her sprite before the compositor');
  await spriteDrawn(win, sprite, 'her sprite to be drawn');
  // Cut to her silhouette: inside her sprite's box, and narrower than it.
  const cut = await waitFor(() => shapeOf(id), { what: 'her window to be cut' });
  assert.ok(
    cut.x >= sprite.left && cut.y >= sprite.top && cut.x + cut.width <= sprite.right && cut.y + cut.height <= sprite.bottom,
    JSON.stringify({ cut, sprite }),
  );
  assert.ok(cut.width < sprite.right - sprite.left, JSON.stringify({ cut, sprite }));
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
