// Her in a Wayland session of a compositor (mutter's or KWin's), for the
// tests of each: started as a user of the session starts her, and a hand's
// clicks on her sprite and on her transparent headroom, over a maximized
// window that logs the clicks it gets.
import { setTimeout as sleep } from 'node:timers/promises';
import { PET_TITLE, asOrdinaryUser, findWindows, run, waitFor, windowInfo } from './lib.mjs';
import { RIGHT } from './session-parts.mjs';

// The default layout on a 1920 × 1080 monitor: a 110 × 146 character at the
// bottom of a 216 × 326 window, 24 px from the screen's bottom-right corner.
const SPRITE = { width: 110, height: 146 };
export const WINDOW = { width: 216, height: 326 };
export const CORNER = { x: 1920 - WINDOW.width - 24, y: 1080 - WINDOW.height - 24 };

function spriteCentre(g) {
  return { x: g.x + Math.round(g.width / 2), y: g.y + g.height - Math.round(SPRITE.height / 2) };
}

// A point of her transparent headroom, well away from her sprite and from
// where her menu opens.
function headroom(g, n = 0) {
  return { x: g.x + 12 + (n % 5) * 8, y: g.y + 12 + (n % 4) * 8 };
}

// What the tests of one session file do with her; `kit` is the file's
// fixture (usePetFixture with the session's start), `rounds` how many of
// each click.
export function compositorPet(kit, { rounds }) {
  const pointer = () => kit.display.pointer;

  // A pet as the session's user starts her: GDK_BACKEND unset, the
  // session's Wayland and X displays in reach; linked to the fake host in
  // debug mode. Her home stays her own, as in the other tests: what one pet
  // keeps there (her place after a drag) the next does not find. Once the
  // window of the pet before her has gone: XWayland may still show it for a
  // moment after her process ended, and she would be taken for it.
  async function launch(t) {
    await waitFor(() => findWindows(kit.display, PET_TITLE, { onlyVisible: true }).length === 0, {
      timeout: 30000,
      what: 'the window of the pet before her to go',
    });
    const data = kit.makeDataHome(t);
    const user = asOrdinaryUser(data);
    const { XDG_RUNTIME_DIR, DBUS_SESSION_BUS_ADDRESS, WAYLAND_DISPLAY } = kit.display.env;
    return kit.launch(t, {
      dataHome: data,
      program: user.program,
      args: user.args,
      env: { ...user.env, XDG_RUNTIME_DIR, DBUS_SESSION_BUS_ADDRESS, WAYLAND_DISPLAY, GDK_BACKEND: undefined },
    });
  }

  function stacking() {
    const out = run('xprop', ['-root', '_NET_CLIENT_LIST_STACKING'], kit.display.env);
    return (out.match(/0x[0-9a-f]+/g) ?? []).map((id) => Number(id));
  }

  const manualQueries = (from) => kit.host.messages.slice(from).filter(({ message }) => message.type === 'balance' && message.auto !== true);

  // A double click on her, given until it counts: a query, or none after
  // two pairs whose four calls took no longer than the double-click time. A
  // pair that took longer on a loaded machine may have been two single clicks
  // to the compositor, which do nothing on her, and is given again after a
  // pause. So may a quick one now and then: the compositor and XWayland stamp
  // the presses when they get to them, and on a loaded machine (seen at a
  // load of 8 on 8 cores, never on a quiet one) one pair in ten came apart
  // there; one more quick pair is given before it counts as lost, so that a
  // window that takes no double clicks still fails at once. Answers whether
  // it brought a balance query.
  async function doubleClickAnswered(sent) {
    let quickPairs = 0;
    for (;;) {
      const before = manualQueries(sent).length;
      const start = Date.now();
      await pointer().doubleClick();
      const quick = Date.now() - start <= 300;
      const answered = await waitFor(() => manualQueries(sent).length > before, { timeout: 10000 }).catch(() => false);
      if (quick) quickPairs += 1;
      if (answered || quickPairs >= 2) return answered;
      await sleep(700);
    }
  }

  // Moves the pointer onto her sprite, in her window at `g`, and waits for
  // her hit test to see it there: what a hand does before it clicks.
  async function onSpriteAt(g) {
    const at = spriteCentre(g);
    await pointer().moveTo(at.x, at.y);
    await kit.host.pointerAt(at.x, at.y, { solid: true, timeout: 30000 });
    return at;
  }

  const onSprite = (id) => onSpriteAt(windowInfo(kit.display, id));

  function pointerOnX() {
    const out = run('xdotool', ['getmouselocation', '--shell'], kit.display.env);
    return { x: Number(out.match(/^X=(-?\d+)/m)[1]), y: Number(out.match(/^Y=(-?\d+)/m)[1]) };
  }

  // What reaches her on her sprite, over whatever is beneath: double
  // clicks, right clicks (each menu closed again by a click in her window)
  // and a drag.
  async function touchSprite(id, beneath) {
    const pressesBefore = beneath.presses.length;

    await onSprite(id);
    // The window beneath took the focus when it mapped; the first click on
    // her gives it back (mutter's click to focus), and a double click that
    // starts with it was now and then not one (1 in 20 rounds, twice in six
    // runs). A single click does nothing on her.
    await pointer().click();
    await sleep(700);
    const sent = kit.host.messages.length;
    const lostDoubleClicks = [];
    for (let n = 0; n < rounds; n += 1) {
      if (!(await doubleClickAnswered(sent))) lostDoubleClicks.push(n + 1);
      // Longer than the double-click time: the next click starts a new pair.
      await sleep(700);
    }
    await sleep(1000);
    const doubleClicks = manualQueries(sent).length;

    let menus = 0;
    for (let n = 0; n < rounds; n += 1) {
      const at = await onSprite(id);
      await pointer().click(RIGHT);
      const opened = await kit.host.layoutWhen((layout) => layout.menuOpen, `menu ${n + 1} to open`, { timeout: 15000 }).catch(() => null);
      if (opened) menus += 1;
      // A click on her closes it: on her sprite's upper part, as the menu
      // opens under the pointer and covers its lower right. Not one on her
      // headroom: there mutter may already let input through to the window
      // beneath.
      await pointer().moveTo(at.x - 20, at.y - 30);
      await pointer().click();
      await kit.host.layoutWhen((layout) => !layout.menuOpen, `menu ${n + 1} to close`, { timeout: 15000 });
    }

    // A drag by her body: her window follows the pointer while it is held.
    const before = windowInfo(kit.display, id);
    const from = await onSprite(id);
    await pointer().press();
    await sleep(300);
    const to = { x: from.x - 600, y: from.y - 300 };
    await pointer().moveTo(to.x, to.y);
    // Where the compositor put the pointer: under load it may not have
    // taken every step. She is under it, so XWayland knows where it is.
    const held = pointerOnX();
    const want = { x: before.x + held.x - from.x, y: before.y + held.y - from.y };
    const dragged = await waitFor(
      () => {
        const g = windowInfo(kit.display, id);
        return Math.abs(g.x - want.x) <= 2 && Math.abs(g.y - want.y) <= 2 ? g : null;
      },
      { timeout: 15000, what: 'her window at the dragged-to place' },
    ).catch(() => windowInfo(kit.display, id));
    await pointer().release();

    return { doubleClicks, lostDoubleClicks, menus, dragged: { x: dragged.x, y: dragged.y }, want, reachedBeneath: beneath.presses.length - pressesBefore };
  }

  // Clicks on her transparent headroom, the pointer moving from point to
  // point inside it; counts those the window beneath got.
  async function clickHeadroom(id, beneath) {
    const g = windowInfo(kit.display, id);
    const before = beneath.presses.length;
    for (let n = 0; n < rounds; n += 1) {
      const at = headroom(g, n);
      await pointer().moveTo(at.x, at.y);
      await sleep(300);
      await pointer().click();
      await sleep(300);
    }
    await sleep(1000);
    return beneath.presses.length - before;
  }

  // Clicks on her headroom, the pointer coming there each time from
  // `from`: 'outside' her window's box (16 px left of it) or her 'sprite'
  // (once her hit test has made her window solid there). From her sprite,
  // her window changes its input shape on the way; the click waits until
  // the window beneath has seen the pointer there, as a hand is slower than
  // that, or for 10 s where it never does, and is given then all the same.
  // Counts the clicks the window beneath got.
  async function clickHeadroomFrom(id, beneath, from) {
    const g = windowInfo(kit.display, id);
    const before = beneath.presses.length;
    for (let n = 0; n < rounds; n += 1) {
      if (from === 'sprite') await onSprite(id);
      else await pointer().moveTo(g.x - 16, g.y + 40);
      const at = headroom(g, n);
      await pointer().moveTo(at.x, at.y);
      if (from === 'sprite') await waitFor(() => beneath.pointer?.x === at.x && beneath.pointer?.y === at.y, { timeout: 10000 }).catch(() => {});
      await pointer().click();
    }
    await waitFor(() => beneath.presses.length - before >= rounds, { timeout: 3000 }).catch(() => {});
    return beneath.presses.length - before;
  }

  // Clicks on her headroom, the pointer coming there each time from `from`
  // ('outside' her window's box, or her 'sprite'), each click given once
  // her hit test lets input through at the point, as a hand is slower than
  // it (over a Wayland window XWayland may not see the pointer there, and
  // the click is given all the same). Counts the clicks that reached the
  // window beneath before the pointer moved again: a click held back until
  // the next motion is one a hand would have seen fail.
  async function clickHeadroomAtOnce(id, beneath, from) {
    const g = windowInfo(kit.display, id);
    let atOnce = 0;
    for (let n = 0; n < rounds; n += 1) {
      if (from === 'sprite') await onSpriteAt(g);
      else await pointer().moveTo(g.x - 16, g.y + 40);
      const at = headroom(g, n);
      await pointer().moveTo(at.x, at.y);
      await kit.host.pointerAt(at.x, at.y, { solid: false, timeout: 2000 }).catch(() => {});
      await sleep(300);
      const before = beneath.presses.length;
      await pointer().click();
      if (await waitFor(() => beneath.presses.length > before, { timeout: 3000 }).catch(() => false)) atOnce += 1;
    }
    return atOnce;
  }

  return { launch, stacking, touchSprite, clickHeadroom, clickHeadroomFrom, clickHeadroomAtOnce };
}
