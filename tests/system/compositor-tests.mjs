// The tests of her under one compositor, as a new user of its desktop meets
// her: the compositor (one 1920 × 1080 output) with XWayland, the pointer
// moved and clicked through the compositor's own input interface, and a
// maximized window beneath her that logs the clicks it gets, run on X11 or
// natively on Wayland. She starts as an X11 client with GDK_BACKEND unset;
// on her sprite every press, double and right click reaches her and a drag
// moves her, over either window. What her transparent headroom passes
// differs by compositor: each test file's row says.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { usePetFixture } from './fixture.mjs';
import { CORNER, WINDOW, compositorPet } from './compositor-pet.mjs';
import { run, waitFor, windowInfo } from './lib.mjs';

// The row of one compositor:
// - compositor: its name in the tests' names, 'mutter' or 'KWin';
// - start: its session's start (startMutterSession or startKwinSession),
//   given `release` (debian-root.mjs's root to run it from; this machine's
//   when missing);
// - major: the major version the session must report, named in the tests'
//   names; none for this machine's, whichever it is;
// - rounds: how many of each click;
// - listsWindows: the session reads the compositor's own window list
//   (windowList), to see her kept out of its switcher;
// - headroom: how the clicks on her headroom go, and per window beneath
//   (x11, wayland) what reaches it. `clicks`: 'straight' (from point to
//   point inside it), 'both ways' (each from her sprite and from outside
//   her window) or 'both ways at once' (as that, counting only those that
//   reached the window before the pointer moved again). Per window:
//   `reaches` 'all' or 'none' of them, or (straight clicks only) 'under
//   half'; `says` what the test's name says of it; `why` the assertion's
//   message.
export function compositorTests({ compositor, start, release, major, rounds, listsWindows = false, headroom }) {
  const kit = usePetFixture({ start: (options) => start({ ...options, release }) });
  const her = compositorPet(kit, { rounds });
  const name = major === undefined ? compositor : `${compositor} ${major}`;

  // Skips the test, saying why, when this compositor cannot start here.
  function needsSession(t) {
    if (!kit.unavailable) return true;
    t.skip(`no ${name} session: ${kit.unavailable}`);
    return false;
  }

  const under = major === undefined ? '' : `under ${name} `;
  test(`${under}with GDK_BACKEND unset she is an X11 client of XWayland, at her corner, and kept above`, async (t) => {
    if (!needsSession(t)) return;
    if (major !== undefined) {
      t.diagnostic(`${compositor} ${kit.display.version}`);
      assert.equal(kit.display.version.split('.')[0], String(major));
    }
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

  if (listsWindows) {
    test(`${name} keeps her out of its task switcher, its taskbar and its pager`, async (t) => {
      if (!needsSession(t)) return;
      const { id } = await her.launch(t);
      const title = run('xprop', ['-id', id, '_NET_WM_NAME'], kit.display.env).match(/= "(.*)"/)[1];
      // The compositor takes the state she asks for once it has her window.
      const mine = await waitFor(
        async () => {
          const entry = (await kit.display.windowList()).find((w) => w.caption === title);
          return entry?.skipSwitcher && entry;
        },
        { timeout: 30000, what: `${compositor} to list "${title}" as skipping its switcher` },
      ).catch(async () => (await kit.display.windowList()).find((w) => w.caption === title));
      assert.deepEqual({ skipSwitcher: mine?.skipSwitcher, skipTaskbar: mine?.skipTaskbar, skipPager: mine?.skipPager }, { skipSwitcher: true, skipTaskbar: true, skipPager: true }, JSON.stringify(mine));
    });
  }

  for (const backend of ['x11', 'wayland']) {
    const { reaches, says, why } = headroom[backend];
    test(`over a maximized ${backend} window under ${name} her sprite takes every click and a drag${says ? `, and her headroom ${says}` : ''}`, async (t) => {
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
      assert.equal(seen.doubleClicks, rounds, 'one balance query per double click');
      assert.equal(seen.menus, rounds, 'one menu per right click');
      assert.deepEqual(seen.dragged, seen.want, 'her window followed the drag');
      assert.equal(seen.reachedBeneath, 0, 'no click on her reached the window beneath');

      if (headroom.clicks === 'straight') {
        const passed = await her.clickHeadroom(id, beneath);
        t.diagnostic(`${passed}/${rounds} clicks on her headroom reached the ${backend} window`);
        if (reaches === 'under half') assert.ok(passed < rounds / 2, why);
        else assert.equal(passed, reaches === 'all' ? rounds : 0, why);
        return;
      }
      const atOnce = headroom.clicks === 'both ways at once';
      const passed = {};
      for (const from of ['sprite', 'outside']) passed[from] = atOnce ? await her.clickHeadroomAtOnce(id, beneath, from) : await her.clickHeadroomFrom(id, beneath, from);
      t.diagnostic(`clicks on her headroom that reached the ${backend} window${atOnce ? ' at once' : ''}: from her sprite ${passed.sprite}/${rounds}, from outside ${passed.outside}/${rounds}`);
      const want = reaches === 'all' ? rounds : 0;
      assert.deepEqual(passed, { sprite: want, outside: want }, why);
    });
  }
}
