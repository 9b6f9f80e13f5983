// The tests of her under one KWin, as a new user of KDE Plasma meets her:
// KWin (virtual backend, one 1920 × 1080 output) with XWayland, the pointer
// moved and clicked through KWin's fake-input protocol, and a maximized
// window beneath her that logs the clicks it gets, run on X11 or natively
// on Wayland. She starts as an X11 client with GDK_BACKEND unset; on her
// sprite every press, double and right click reaches her and a drag moves
// her, over either window, and KWin keeps her out of its task switcher.
// What her transparent headroom passes differs by KWin: `passes` says, per
// window beneath, what reaches it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { setTimeout as sleep } from 'node:timers/promises';
import { usePetFixture } from './fixture.mjs';
import { startKwinSession } from './kwin-session.mjs';
import { CORNER, SPRITE, WINDOW, headroom, mutterPet } from './mutter-pet.mjs';
import { run, waitFor, windowInfo } from './lib.mjs';

const ROUNDS = 10;

// release: debian-root.mjs's root of that KWin; major: its major version;
// passes: { x11, wayland }, true when every click on her headroom reaches a
// window of that kind beneath her however the pointer came there, false
// when none does.
export function kwinTests({ release, major, passes }) {
  const kit = usePetFixture({ start: (options) => startKwinSession({ ...options, release }) });
  const her = mutterPet(kit, { rounds: ROUNDS });
  const name = `KWin ${major}`;

  // Skips the test, saying why, when this KWin cannot start here.
  function needsSession(t) {
    if (!kit.unavailable) return true;
    t.skip(`no ${name} session: ${kit.unavailable}`);
    return false;
  }

  // Clicks on her headroom, the pointer coming there each time from `from`
  // ('outside' her window's box, or her 'sprite'), each click given once
  // her hit test lets input through at the point, as a hand is slower than
  // it (over a Wayland window XWayland may not see the pointer there, and
  // the click is given all the same). Counts the clicks that reached the
  // window beneath before the pointer moved again: a click held back until
  // the next motion is one a hand would have seen fail.
  async function clicksPassedAtOnce(id, beneath, from) {
    const g = windowInfo(kit.display, id);
    const { pointer } = kit.display;
    let atOnce = 0;
    for (let n = 0; n < ROUNDS; n += 1) {
      if (from === 'sprite') {
        const at = { x: g.x + Math.round(g.width / 2), y: g.y + g.height - Math.round(SPRITE.height / 2) };
        await pointer.moveTo(at.x, at.y);
        await kit.host.pointerAt(at.x, at.y, { solid: true, timeout: 30000 });
      } else {
        await pointer.moveTo(g.x - 16, g.y + 40);
      }
      const at = headroom(g, n);
      await pointer.moveTo(at.x, at.y);
      await kit.host.pointerAt(at.x, at.y, { solid: false, timeout: 2000 }).catch(() => {});
      await sleep(300);
      const before = beneath.presses.length;
      await pointer.click();
      if (await waitFor(() => beneath.presses.length > before, { timeout: 3000 }).catch(() => false)) atOnce += 1;
    }
    return atOnce;
  }

  test(`under ${name} with GDK_BACKEND unset she is an X11 client of XWayland, at her corner, and kept above`, async (t) => {
    if (!needsSession(t)) return;
    t.diagnostic(`KWin ${kit.display.version}`);
    assert.equal(kit.display.version.split('.')[0], String(major));
    const { id } = await her.launch(t);
    const hit = await kit.host.hitState();
    assert.ok(hit.ticks > 0 && hit.rects > 0, JSON.stringify(hit));
    const g = windowInfo(kit.display, id);
    assert.deepEqual([g.width, g.height], [WINDOW.width, WINDOW.height]);
    assert.ok(Math.abs(g.x - CORNER.x) <= 1 && Math.abs(g.y - CORNER.y) <= 1, `at (${g.x}, ${g.y})`);
    assert.match(run('xprop', ['-id', id, '_NET_WM_STATE'], kit.display.env), /_NET_WM_STATE_ABOVE/);
  });

  test(`${name} keeps her out of its task switcher, its taskbar and its pager`, async (t) => {
    if (!needsSession(t)) return;
    const { id } = await her.launch(t);
    const title = run('xprop', ['-id', id, '_NET_WM_NAME'], kit.display.env).match(/= "(.*)"/)[1];
    // KWin takes the state she asks for once it has her window.
    const mine = await waitFor(
      async () => {
        const entry = (await kit.display.windowList()).find((w) => w.caption === title);
        return entry?.skipSwitcher && entry;
      },
      { timeout: 30000, what: `KWin to list "${title}" as skipping its switcher` },
    ).catch(async () => (await kit.display.windowList()).find((w) => w.caption === title));
    assert.deepEqual({ skipSwitcher: mine?.skipSwitcher, skipTaskbar: mine?.skipTaskbar, skipPager: mine?.skipPager }, { skipSwitcher: true, skipTaskbar: true, skipPager: true }, JSON.stringify(mine));
  });

  for (const backend of ['x11', 'wayland']) {
    const headroomSays = passes[backend] ? 'passes every click to it however the pointer came' : 'passes it none';
    test(`over a maximized ${backend} window under ${name} her sprite takes every click and a drag, and her headroom ${headroomSays}`, async (t) => {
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
      for (const from of ['sprite', 'outside']) passed[from] = await clicksPassedAtOnce(id, beneath, from);
      t.diagnostic(`clicks on her headroom that reached the ${backend} window at once: from her sprite ${passed.sprite}/${ROUNDS}, from outside ${passed.outside}/${ROUNDS}`);
      const want = passes[backend] ? ROUNDS : 0;
      assert.deepEqual(passed, { sprite: want, outside: want });
    });
  }
}
