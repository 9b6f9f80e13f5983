// The tests of her under one sway, as a new user of sway meets her: sway
// with its default configuration (one 1920 × 1080 output, XWayland), the
// pointer a virtual pointer device, and a normal window that sway tiles
// over the whole output, logging the clicks it gets, run on X11 or natively
// on Wayland. She starts as an X11 client with GDK_BACKEND unset. sway
// floats her by her fixed size, draws no title bar or border round her as
// she asks for none, and keeps her above the tiled window; every press on
// her sprite reaches her. sway places a floating X11 window itself, in the
// middle of the output, and keeps it there whatever it asks: her corner and
// the moves of a drag are not hers on sway, and these tests only say where
// she is. What her transparent headroom passes differs by version: each
// test file's row says.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { usePetFixture } from './fixture.mjs';
import { WINDOW, compositorPet } from './compositor-pet.mjs';
import { startSwaySession, swayWindow } from './sway-session.mjs';
import { windowInfo } from './lib.mjs';

// Where sway puts a floating window: the middle of the output.
const CENTRED = { x: (1920 - WINDOW.width) / 2, y: (1080 - WINDOW.height) / 2 };

// The row of one sway:
// - release: the Debian root to run it from (debian-root.mjs); this
//   machine's when missing;
// - version: the major.minor the session must report, named in the tests'
//   names;
// - rounds: how many of each click;
// - headroom: per window beneath (x11, wayland), `reaches` 'all' or 'none'
//   of the clicks on her headroom, from her sprite and from outside her
//   window, and `says` what the test's name says of it.
export function swayTests({ release, version, rounds, headroom }) {
  const kit = usePetFixture({ start: (options) => startSwaySession({ ...options, release }) });
  const her = compositorPet(kit, { rounds });
  const name = `sway ${version}`;

  function needsSession(t) {
    if (!kit.unavailable) return true;
    t.skip(`no ${name} session: ${kit.unavailable}`);
    return false;
  }

  test(`under ${name} she floats beside a tiled window at her own size, unframed, where sway centres her`, async (t) => {
    if (!needsSession(t)) return;
    t.diagnostic(`sway ${kit.display.version}`);
    assert.equal(kit.display.version.split('.').slice(0, 2).join('.'), version);
    // The tiled window first, as a user's desktop has one.
    const beneath = await kit.display.startClickLog('x11');
    t.after(() => beneath.stop());
    const { id } = await her.launch(t);
    const mine = swayWindow(kit.display.tree(), Number(id));
    t.diagnostic(JSON.stringify({ rect: mine?.rect, border: mine?.border, deco: mine?.deco_rect }));
    assert.equal(mine?.floating, true, 'sway floats her');
    assert.deepEqual([mine.rect.width, mine.rect.height], [WINDOW.width, WINDOW.height], 'at her own size, not a tile');
    // Title bar and border are sway's, outside her window: none.
    assert.equal(mine.border, 'csd');
    assert.equal(mine.deco_rect.height, 0, 'no title bar');
    const g = windowInfo(kit.display, id);
    assert.deepEqual({ x: g.x, y: g.y, width: g.width, height: g.height }, { ...CENTRED, ...WINDOW }, 'where sway puts a floating window');
    // The tiled window keeps the whole output: she takes no tile of it.
    assert.equal(beneath.size.width, 1920);
  });

  for (const backend of ['x11', 'wayland']) {
    const { reaches, says } = headroom[backend];
    test(`over a tiled ${backend} window under ${name} her sprite takes every click, and her headroom ${says}`, async (t) => {
      if (!needsSession(t)) return;
      const beneath = await kit.display.startClickLog(backend);
      t.after(() => beneath.stop());
      const { id } = await her.launch(t);
      const seen = await her.touchSprite(id, beneath);
      t.diagnostic(JSON.stringify(seen));
      assert.equal(seen.doubleClicks, rounds, 'one balance query per double click');
      assert.equal(seen.menus, rounds, 'one menu per right click');
      // Above the tiled window: it got none of them.
      assert.equal(seen.reachedBeneath, 0, 'no click on her reached the window beneath');
      // Her drag is not asserted: sway keeps her where it put her (the
      // diagnostic shows where).

      const passed = {};
      for (const from of ['sprite', 'outside']) passed[from] = await her.clickHeadroomFrom(id, beneath, from);
      t.diagnostic(`clicks on her headroom that reached the ${backend} window: from her sprite ${passed.sprite}/${rounds}, from outside ${passed.outside}/${rounds}`);
      const want = reaches === 'all' ? rounds : 0;
      assert.deepEqual(passed, { sprite: want, outside: want });
    });
  }
}
