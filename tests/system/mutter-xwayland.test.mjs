// Her in a Wayland session of GNOME's compositor, as a new user of GNOME
// meets her: mutter (headless, one 1920 × 1080 monitor) with XWayland, the
// pointer moved and clicked through mutter's remote-desktop interface, and a
// maximized window beneath her that logs the clicks it gets, run on X11 or
// natively on Wayland. She starts as an X11 client with GDK_BACKEND unset;
// on her sprite every press, double and right click reaches her and a drag
// moves her, over either window. Her transparent parts pass clicks to the X11
// window only: mutter keeps an X input shape only until the window's next
// redraw, so over a Wayland window her whole box takes nearly all of them.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { usePetFixture } from './fixture.mjs';
import { startMutterSession } from './mutter-session.mjs';
import { CORNER, WINDOW, mutterPet } from './mutter-pet.mjs';
import { run, waitFor, windowInfo } from './lib.mjs';

const ROUNDS = 20;

const kit = usePetFixture({ start: startMutterSession });
const her = mutterPet(kit, { rounds: ROUNDS });

// Skips the test, saying why, when mutter cannot start here.
function needsSession(t) {
  if (!kit.unavailable) return true;
  t.skip(`no mutter session: ${kit.unavailable}`);
  return false;
}

test('with GDK_BACKEND unset she is an X11 client of XWayland, at her corner, and kept above', async (t) => {
  if (!needsSession(t)) return;
  const { id } = await her.launch(t);
  // Found on XWayland's display, with her hit test running (launch waits
  // for its ticks).
  const hit = await kit.host.hitState();
  assert.ok(hit.ticks > 0 && hit.rects > 0, JSON.stringify(hit));
  const g = windowInfo(kit.display, id);
  assert.deepEqual([g.width, g.height], [WINDOW.width, WINDOW.height]);
  assert.ok(Math.abs(g.x - CORNER.x) <= 1 && Math.abs(g.y - CORNER.y) <= 1, `at (${g.x}, ${g.y})`);
  assert.match(run('xprop', ['-id', id, '_NET_WM_STATE'], kit.display.env), /_NET_WM_STATE_ABOVE/);
});

for (const backend of ['x11', 'wayland']) {
  test(`over a maximized ${backend} window under mutter her sprite takes every click and a drag`, async (t) => {
    if (!needsSession(t)) return;
    const { id } = await her.launch(t);
    const beneath = await kit.display.startClickLog(backend);
    t.after(() => beneath.stop());
    // The window that came after her stays beneath her.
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

    const passed = await her.clickHeadroom(id, beneath);
    t.diagnostic(`${passed}/${ROUNDS} clicks on her headroom reached the ${backend} window`);
    if (backend === 'x11') assert.equal(passed, ROUNDS, 'XWayland passes them to the X11 window beneath');
    // mutter 43 forgets her input shape at her next redraw; the redraw and
    // re-pick that follow each change of her shape now and then let one
    // through before that, never all.
    else assert.ok(passed < ROUNDS / 2, 'her window box takes them over a Wayland window');
  });
}
