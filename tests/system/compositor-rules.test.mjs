// Her under a compositing manager's usual rules: picom with Debian's sample
// configuration, which shadows windows and dims unfocused ones to 80 %. She
// draws her own look: no shadow beside her window's box, and with another
// window focused she is drawn as with the focus.
// side by side: its own display and compositor; its waits are generous limits only.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import { usePetFixture } from './fixture.mjs';
import { findWindows, grabRegion, paintDesktop, run, screenshot, spriteBox, waitFor, windowInfo } from './lib.mjs';

const DESKTOP = [40, 150, 90];
// picom's sample shadow: 7 px radius, offset 7 px up and left.
const SHADOW_REACH = 14;

const kit = usePetFixture({ display: { width: 1920, height: 1080, compositor: 'picom' } });

const xdotool = (...args) => run('xdotool', args.map(String), kit.display.env);

// Pixels of a screen rectangle that are not the desktop's colour.
function unlikeDesktop(rect) {
  const shot = grabRegion(kit.display, rect);
  let count = 0;
  for (let i = 0; i < shot.length; i += 3) if (shot[i] !== DESKTOP[0] || shot[i + 1] !== DESKTOP[1] || shot[i + 2] !== DESKTOP[2]) count += 1;
  return count;
}

function changed(a, b) {
  let count = 0;
  for (let i = 0; i < a.length; i += 3) if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) count += 1;
  return count;
}

test('under picom’s sample rules she casts no shadow and is not dimmed while another window has the focus', async (t) => {
  await kit.ready;
  await paintDesktop(kit.display, DESKTOP);
  const { pet, id } = await kit.launch(t);
  t.after(() => pet.kill());
  const g = windowInfo(kit.display, id);

  // The bands around her window's box show the bare desktop.
  const bands = {
    left: { x: g.x - SHADOW_REACH, y: g.y - SHADOW_REACH, width: SHADOW_REACH, height: g.height + 2 * SHADOW_REACH },
    top: { x: g.x, y: g.y - SHADOW_REACH, width: g.width, height: SHADOW_REACH },
    right: { x: g.x + g.width, y: g.y - SHADOW_REACH, width: SHADOW_REACH, height: g.height + 2 * SHADOW_REACH },
    bottom: { x: g.x, y: g.y + g.height, width: g.width, height: SHADOW_REACH },
  };
  // picom fades a new window's shadow in: it has had time once it shows her.
  await sleep(1500);
  const shadowed = Object.fromEntries(Object.entries(bands).map(([side, rect]) => [side, unlikeDesktop(rect)]));
  assert.deepEqual(shadowed, { left: 0, top: 0, right: 0, bottom: 0 }, 'pixels beside her window that are not the desktop');

  // Her sprite with the focus, then with another window focused: the same
  // pixels (her still does not change meanwhile; a change of picture is
  // waited out and looked at again).
  const box = spriteBox(await kit.host.layout());
  const sprite = { x: g.x + box.left, y: g.y + box.top, width: box.right - box.left, height: box.bottom - box.top };
  const other = spawn('xeyes', ['-geometry', '300x300+100+100'], { env: kit.display.env, stdio: 'ignore' });
  t.after(() => other.kill());
  const otherId = await waitFor(() => findWindows(kit.display, 'xeyes', { onlyVisible: true })[0], { what: 'the other window' });
  let differing;
  for (let attempt = 0; attempt < 3; attempt += 1) {
    const still = (await kit.host.layout()).still;
    xdotool('windowactivate', id);
    await sleep(1500);
    const focused = grabRegion(kit.display, sprite);
    xdotool('windowactivate', otherId);
    // picom fades opacity in steps of 0.03 a frame.
    await sleep(1500);
    const unfocused = grabRegion(kit.display, sprite);
    differing = changed(focused, unfocused);
    if ((await kit.host.layout()).still === still) break;
  }
  screenshot(kit.display, 'compositor-rules-picom-unfocused');
  assert.equal(differing, 0, `${differing} pixels of her sprite changed when another window took the focus`);
});
