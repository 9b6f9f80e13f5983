// Her in a Wayland session of GNOME's compositor, as a new user of GNOME
// meets her: mutter (headless, one 1920 × 1080 monitor) with XWayland, the
// pointer moved and clicked through mutter's remote-desktop interface, and a
// maximized window beneath her that logs the clicks it gets, run on X11 or
// natively on Wayland. She starts as an X11 client with GDK_BACKEND unset;
// on her sprite every press, double and right click reaches her and a drag
// moves her, over either window. Her transparent parts pass clicks to the X11
// window only: mutter keeps an X input shape only until the window's next
// redraw, so over a Wayland window her whole box takes them.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { setTimeout as sleep } from 'node:timers/promises';
import { usePetFixture } from './fixture.mjs';
import { RIGHT, startMutterSession } from './mutter-session.mjs';
import { asOrdinaryUser, run, waitFor, windowInfo } from './lib.mjs';

// The default layout on a 1920 × 1080 monitor: a 110 × 146 character at the
// bottom of a 216 × 326 window, 24 px from the screen's bottom-right corner.
const SPRITE = { width: 110, height: 146 };
const WINDOW = { width: 216, height: 326 };
const CORNER = { x: 1920 - WINDOW.width - 24, y: 1080 - WINDOW.height - 24 };
const ROUNDS = 20;

const kit = usePetFixture({ start: startMutterSession });

// Skips the test, saying why, when mutter cannot start here.
function needsSession(t) {
  if (!kit.unavailable) return true;
  t.skip(`no mutter session: ${kit.unavailable}`);
  return false;
}

// A pet as the session's user starts her: GDK_BACKEND unset, the session's
// Wayland and X displays in reach; linked to the fake host in debug mode.
async function launch(t) {
  const data = kit.makeDataHome(t);
  const user = asOrdinaryUser(data);
  const { pet, id } = await kit.launch(t, {
    dataHome: data,
    program: user.program,
    args: user.args,
    env: { ...user.env, ...sessionUser(), GDK_BACKEND: undefined },
  });
  return { pet, id };
}

// Her home stays her own, as in the other tests: what one pet keeps there
// (her place after a drag) the next does not find.
function sessionUser() {
  const { XDG_RUNTIME_DIR, DBUS_SESSION_BUS_ADDRESS, WAYLAND_DISPLAY } = kit.display.env;
  return { XDG_RUNTIME_DIR, DBUS_SESSION_BUS_ADDRESS, WAYLAND_DISPLAY };
}

function spriteCentre(g) {
  return { x: g.x + Math.round(g.width / 2), y: g.y + g.height - Math.round(SPRITE.height / 2) };
}

// A point of her transparent headroom, well away from her sprite and from
// where her menu opens.
function headroom(g, n = 0) {
  return { x: g.x + 12 + (n % 5) * 8, y: g.y + 12 + (n % 4) * 8 };
}

function stacking() {
  const out = run('xprop', ['-root', '_NET_CLIENT_LIST_STACKING'], kit.display.env);
  return (out.match(/0x[0-9a-f]+/g) ?? []).map((id) => Number(id));
}

const manualQueries = (from) => kit.host.messages.slice(from).filter(({ message }) => message.type === 'balance' && message.auto !== true);

// A double click on her, given until it counts: a query, or none after a
// pair whose four calls took no longer than the double-click time. A pair
// that took longer on a loaded machine may have been two single clicks to
// the compositor, which do nothing on her, and is given again after a pause.
// Answers whether it brought a balance query.
async function doubleClickAnswered(sent) {
  for (;;) {
    const before = manualQueries(sent).length;
    const start = Date.now();
    await kit.display.pointer.doubleClick();
    const quick = Date.now() - start <= 300;
    const answered = await waitFor(() => manualQueries(sent).length > before, { timeout: 10000 }).catch(() => false);
    if (answered || quick) return answered;
    await sleep(700);
  }
}

// Moves the pointer onto her sprite and waits for her hit test to see it
// there: what a hand does before it clicks.
async function onSprite(id) {
  const at = spriteCentre(windowInfo(kit.display, id));
  await kit.display.pointer.moveTo(at.x, at.y);
  await kit.host.pointerAt(at.x, at.y, { solid: true, timeout: 30000 });
  return at;
}

// What reaches her on her sprite, over whatever is beneath: double clicks,
// right clicks (each menu closed again by a click in her window) and a drag.
async function touchSprite(id, beneath) {
  const { pointer } = kit.display;
  const pressesBefore = beneath.presses.length;

  await onSprite(id);
  // The window beneath took the focus when it mapped; the first click on
  // her gives it back (mutter's click to focus), and a double click that
  // starts with it was now and then not one (1 in 20 rounds, twice in six
  // runs). A single click does nothing on her.
  await pointer.click();
  await sleep(700);
  const sent = kit.host.messages.length;
  const lostDoubleClicks = [];
  for (let n = 0; n < ROUNDS; n += 1) {
    if (!(await doubleClickAnswered(sent))) lostDoubleClicks.push(n + 1);
    // Longer than the double-click time: the next click starts a new pair.
    await sleep(700);
  }
  await sleep(1000);
  const doubleClicks = manualQueries(sent).length;

  let menus = 0;
  for (let n = 0; n < ROUNDS; n += 1) {
    await onSprite(id);
    await pointer.click(RIGHT);
    const opened = await kit.host.layoutWhen((layout) => layout.menuOpen, `menu ${n + 1} to open`, { timeout: 15000 }).catch(() => null);
    if (opened) menus += 1;
    // A click on her closes it. Not one on her headroom: there mutter may
    // already have let input through to the window beneath.
    await pointer.click();
    await kit.host.layoutWhen((layout) => !layout.menuOpen, `menu ${n + 1} to close`, { timeout: 15000 });
  }

  // A drag by her body: her window follows the pointer while it is held.
  const before = windowInfo(kit.display, id);
  const from = await onSprite(id);
  await pointer.press();
  await sleep(300);
  const to = { x: from.x - 600, y: from.y - 300 };
  await pointer.moveTo(to.x, to.y);
  // Where the compositor put the pointer: under load it may not have taken
  // every step. She is under it, so XWayland knows where it is.
  const held = pointerOnX();
  const want = { x: before.x + held.x - from.x, y: before.y + held.y - from.y };
  const dragged = await waitFor(
    () => {
      const g = windowInfo(kit.display, id);
      return Math.abs(g.x - want.x) <= 2 && Math.abs(g.y - want.y) <= 2 ? g : null;
    },
    { timeout: 15000, what: 'her window at the dragged-to place' },
  ).catch(() => windowInfo(kit.display, id));
  await pointer.release();

  return { doubleClicks, lostDoubleClicks, menus, dragged: { x: dragged.x, y: dragged.y }, want, reachedBeneath: beneath.presses.length - pressesBefore };
}

function pointerOnX() {
  const out = run('xdotool', ['getmouselocation', '--shell'], kit.display.env);
  return { x: Number(out.match(/^X=(-?\d+)/m)[1]), y: Number(out.match(/^Y=(-?\d+)/m)[1]) };
}

// Clicks on her transparent headroom; counts those the window beneath got.
async function clickHeadroom(id, beneath) {
  const { pointer } = kit.display;
  const g = windowInfo(kit.display, id);
  const before = beneath.presses.length;
  for (let n = 0; n < ROUNDS; n += 1) {
    const at = headroom(g, n);
    await pointer.moveTo(at.x, at.y);
    await sleep(300);
    await pointer.click();
    await sleep(300);
  }
  await sleep(1000);
  return beneath.presses.length - before;
}

test('with GDK_BACKEND unset she is an X11 client of XWayland, at her corner, and kept above', async (t) => {
  if (!needsSession(t)) return;
  const { id } = await launch(t);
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
    const { id } = await launch(t);
    const beneath = await kit.display.startClickLog(backend);
    t.after(() => beneath.stop());
    // The window that came after her stays beneath her.
    if (backend === 'x11') {
      const order = await waitFor(() => {
        const ids = stacking();
        return ids.length >= 2 && ids;
      });
      assert.equal(order.at(-1), Number(id), `stacking ${order.map((n) => n.toString(16))}`);
    }
    const seen = await touchSprite(id, beneath);
    t.diagnostic(JSON.stringify(seen));
    assert.equal(seen.doubleClicks, ROUNDS, 'one balance query per double click');
    assert.equal(seen.menus, ROUNDS, 'one menu per right click');
    assert.deepEqual(seen.dragged, seen.want, 'her window followed the drag');
    assert.equal(seen.reachedBeneath, 0, 'no click on her reached the window beneath');

    const passed = await clickHeadroom(id, beneath);
    t.diagnostic(`${passed}/${ROUNDS} clicks on her headroom reached the ${backend} window`);
    if (backend === 'x11') assert.equal(passed, ROUNDS, 'XWayland passes them to the X11 window beneath');
    else assert.equal(passed, 0, 'her window box takes them over a Wayland window');
  });
}
