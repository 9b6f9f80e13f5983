// Her in a Wayland session of the GNOME that Debian 13, Ubuntu 24.04 and
// Fedora ship: mutter 48 (from a Debian 13 root, made first when missing;
// headless, one 1920 × 1080 monitor) with XWayland, the pointer moved and
// clicked through mutter's remote-desktop interface, and a maximized window
// beneath her that logs the clicks it gets, run on X11 or natively on
// Wayland. She starts as an X11 client with GDK_BACKEND unset; on her sprite
// every press, double and right click reaches her and a drag moves her, and
// a click on her transparent headroom reaches the window beneath, whether
// the pointer came there from outside her window or from her sprite.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { DEBIAN_13 } from './debian-root.mjs';
import { usePetFixture } from './fixture.mjs';
import { startMutterSession } from './mutter-session.mjs';
import { CORNER, WINDOW, mutterPet } from './mutter-pet.mjs';
import { run, waitFor, windowInfo } from './lib.mjs';

const ROUNDS = 10;

const kit = usePetFixture({ start: (options) => startMutterSession({ ...options, release: DEBIAN_13 }) });
const her = mutterPet(kit, { rounds: ROUNDS });

// Skips the test, saying why, when mutter 48 cannot start here.
function needsSession(t) {
  if (!kit.unavailable) return true;
  t.skip(`no mutter 48 session: ${kit.unavailable}`);
  return false;
}

test('under mutter 48 with GDK_BACKEND unset she is an X11 client of XWayland, at her corner, and kept above', async (t) => {
  if (!needsSession(t)) return;
  t.diagnostic(`mutter ${kit.display.version}`);
  assert.match(kit.display.version, /^48\./);
  const { id } = await her.launch(t);
  const hit = await kit.host.hitState();
  assert.ok(hit.ticks > 0 && hit.rects > 0, JSON.stringify(hit));
  const g = windowInfo(kit.display, id);
  assert.deepEqual([g.width, g.height], [WINDOW.width, WINDOW.height]);
  assert.ok(Math.abs(g.x - CORNER.x) <= 1 && Math.abs(g.y - CORNER.y) <= 1, `at (${g.x}, ${g.y})`);
  assert.match(run('xprop', ['-id', id, '_NET_WM_STATE'], kit.display.env), /_NET_WM_STATE_ABOVE/);
});

for (const backend of ['x11', 'wayland']) {
  test(`over a maximized ${backend} window under mutter 48 her sprite takes every click and a drag, and her headroom passes every click however the pointer came`, async (t) => {
    if (!needsSession(t)) return;
    const { id } = await her.launch(t);
    const beneath = await kit.display.startClickLog(backend);
    t.after(() => beneath.stop());
    if (backend === 'x11') {
      const order = await waitFor(() => {
        const ids = her.stacking();
        return ids.length >= 2 && ids;
      });
      assert.equal(order.at(-1), Number(id), `stacking ${order.map((n) => n.toString(16))}`);
    }
    const seen = await her.touchSprite(id, beneath);
    t.diagnostic(JSON.stringify(seen));
    assert.equal(seen.doubleClicks, ROUNDS, 'one balance query per double click');
    assert.equal(seen.menus, ROUNDS, 'one menu per right click');
    assert.deepEqual(seen.dragged, seen.want, 'her window followed the drag');
    assert.equal(seen.reachedBeneath, 0, 'no click on her reached the window beneath');

    const passed = {};
    for (const from of ['sprite', 'outside']) passed[from] = await her.clickHeadroomFrom(id, beneath, from);
    t.diagnostic(`clicks on her headroom that reached the ${backend} window: from her sprite ${passed.sprite}/${ROUNDS}, from outside ${passed.outside}/${ROUNDS}`);
    assert.deepEqual(passed, { sprite: ROUNDS, outside: ROUNDS });
  });
}
