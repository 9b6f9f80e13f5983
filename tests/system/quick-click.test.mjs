// A click that comes right after the pointer arrives, as when a program
// moves the pointer (a warp, which reports no motion) and clicks at once:
// on her sprite it is hers, on her transparent parts it reaches the window
// beneath, whatever the hit test has seen of the pointer yet, also when the pointer
// comes from her sprite.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import { usePetFixture } from './fixture.mjs';
import { findWindows, run, screenshot, startClickWitness, waitFor, windowInfo } from './lib.mjs';

const SPRITE_HEIGHT = 146; // default settings on a 1920 × 1080 monitor
const ROUNDS = 20;
// Where the pointer rests between rounds: outside her window and the
// witness, so that the hit test lets input through before each round.
const AWAY = { x: 200, y: 200 };

const kit = usePetFixture({ display: { width: 1920, height: 1080 } });

const xdotool = (...args) => run('xdotool', args.map(String), kit.display.env);

async function petOverWitness(t) {
  const { id } = await kit.launch(t);
  const win = windowInfo(kit.display, id);
  const witness = startClickWitness(kit.display, win.x - 100, win.y - 100, win.width + 200, win.height + 200);
  t.after(() => witness.child.kill());
  await waitFor(() => findWindows(kit.display, 'Event Tester', { onlyVisible: true })[0], { what: 'the witness window' });
  xdotool('windowraise', id);
  return { id, win, witness };
}

// Puts the pointer away from her and waits until the hit test has let
// input through, so that each round starts from that state.
async function restAway() {
  xdotool('mousemove', AWAY.x, AWAY.y);
  await kit.host.pointerAt(AWAY.x, AWAY.y, { solid: false });
}

test('20 right clicks at once after a warp onto her sprite all reach her, none the window beneath', async (t) => {
  const { win, witness } = await petOverWitness(t);
  const sprite = { x: win.x + Math.round(win.width / 2), y: win.y + win.height - SPRITE_HEIGHT / 2 };
  const menuOpen = async () => (await kit.host.layout()).menuOpen;
  let opened = 0;
  for (let round = 1; round <= ROUNDS; round += 1) {
    await restAway();
    // One command: the click follows the warp with no pause. A right click
    // is one press, and her menu tells that it was hers.
    xdotool('mousemove', sprite.x, sprite.y, 'click', 3);
    const open = await waitFor(menuOpen, { timeout: 10000, what: `her menu after right click ${round}` }).catch(() => false);
    if (!open) continue;
    opened += 1;
    if (round === 1) screenshot(kit.display, 'quick-click-menu');
    // A click anywhere on her closes it.
    xdotool('click', 1);
    await waitFor(async () => !(await menuOpen()), { what: 'her menu to close' });
  }
  assert.equal(opened, ROUNDS, 'each right click opened her menu');
  assert.equal(witness.presses, 0, 'no press went to the window beneath');
});

test('20 clicks at once after a warp onto her transparent part all reach the window beneath', async (t) => {
  const { win, witness } = await petOverWitness(t);
  // Her headroom's corner: transparent unless a bubble shows, which the
  // fake host does not ask for.
  const clear = { x: win.x + 6, y: win.y + 6 };
  for (let round = 1; round <= ROUNDS; round += 1) {
    await restAway();
    xdotool('mousemove', clear.x, clear.y, 'click', 1);
    await waitFor(() => witness.presses >= round, { timeout: 10000, what: `press ${round} at the witness` }).catch(() => {});
    await sleep(800);
  }
  assert.equal(witness.presses, ROUNDS, 'every press passed through her window');
});

// Resting on her sprite, her window takes input there alone, not all over:
// a click that follows the move off her at once (no hit test can have seen
// the move yet) is the window beneath's, as the server picks it at the move.
test('20 clicks at once after leaving her sprite for her transparent part all reach the window beneath', async (t) => {
  const { win, witness } = await petOverWitness(t);
  const sprite = { x: win.x + Math.round(win.width / 2), y: win.y + win.height - SPRITE_HEIGHT / 2 };
  const clear = { x: win.x + 6, y: win.y + 6 };
  for (let round = 1; round <= ROUNDS; round += 1) {
    xdotool('mousemove', sprite.x, sprite.y);
    await kit.host.pointerAt(sprite.x, sprite.y, { solid: true });
    // One command: the click follows the move with no pause.
    xdotool('mousemove', clear.x, clear.y, 'click', 1);
    await waitFor(() => witness.presses >= round, { timeout: 10000, what: `press ${round} at the witness` }).catch(() => {});
  }
  assert.equal(witness.presses, ROUNDS, 'every press passed through her window');
});
