// Layouts in quick succession (a size slider being dragged) keep the pet
// window's bottom-centre point where it was.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { setTimeout as sleep } from 'node:timers/promises';
import { usePetFixture } from './fixture.mjs';
import { SETTINGS_TITLE, focusWindow, run, settledWindow, shownWindow, startDisplay, stillPicture } from './lib.mjs';

const kit = usePetFixture();

// Moves her window and waits for the window manager to have done it.
async function moveTo(display, id, x, y) {
  run('xdotool', ['windowmove', id, String(x), String(y)], display.env);
  return settledWindow(display, id, { accept: (g) => g.x === x && g.y === y, what: `her window at (${x}, ${y})` });
}

// Her page has taken the scales and her window has stood still since.
async function laidOut(display, host, id, scales, what) {
  await host.layoutWhen((l) => Math.abs(l.petScale - scales.pet) < 1e-9 && Math.abs(l.bubbleScale - scales.bubble) < 1e-9, what);
  return settledWindow(display, id, { what: `her window after ${what}` });
}

test('a burst of settings changes keeps the bottom-centre point', async (t) => {
  const { display, host } = kit;
  const { id } = await kit.launch(t);
  const anchor = (w) => ({ centre: w.x + w.width / 2, bottom: w.y + w.height });
  const start = anchor(await moveTo(display, id, 800, 300));
  const scales = [0.8, 1.0, 1.2, 1.5, 1.7, 1.9, 1.3, 1.35];
  for (const scale of scales) {
    host.send({ type: 'debug-settings', set: { pet_scale: scale, bubble_scale: 2 - scale / 2 } });
  }
  const last = scales.at(-1);
  const end = anchor(await laidOut(display, host, id, { pet: last, bubble: 2 - last / 2 }, 'the burst'));
  assert.equal(end.bottom, start.bottom);
  // Odd widths put the centre on a half pixel, which rounding moves by one.
  assert.ok(Math.abs(end.centre - start.centre) <= 1, `centre ${start.centre} → ${end.centre}`);
});

// The bubble slider changes the window's width by 9 px a step (18 px and a
// height of 15 at scale 2), so layouts put the centre on half pixels or ask
// for sizes the window cannot take. Each key step is a preview and a save;
// the steps end where they began. Slow steps let the window settle in
// between, so each layout starts from the position the window reports.
const fast = { delay: 40, moves: [['Right', 16], ['Left', 30], ['Right', 14]] };
const slow = { delay: 1300, moves: [['Right', 6], ['Left', 12], ['Right', 6]] };
const sliderScreens = [
  { what: '1920×1080', width: 1920, height: 1080, env: {}, steps: fast },
  { what: '3840×2160 at scale 2', width: 3840, height: 2160, env: { GDK_SCALE: '2' }, steps: fast },
  { what: '3840×2160 at scale 2, slow steps', width: 3840, height: 2160, env: { GDK_SCALE: '2' }, steps: slow },
];
for (const screen of sliderScreens) {
  test(`a bubble slider moved and back keeps the bottom-centre point, ${screen.what}`, async (t) => {
    const disp = await startDisplay({ width: screen.width, height: screen.height });
    t.after(() => disp.stop());
    const { host } = kit;
    const { id } = await kit.launch(t, { display: disp, env: screen.env });
    const anchor = (w) => ({ centre: w.x + w.width / 2, bottom: w.y + w.height, width: w.width });
    const start = anchor(await moveTo(disp, id, screen.width / 2 - 200, screen.height / 3));
    const startLayout = await host.layout();

    host.send({ type: 'debug-open-settings' });
    const settingsId = await shownWindow(disp, SETTINGS_TITLE);
    await stillPicture(disp, settingsId, { what: 'the settings page to be painted' });
    run('xdotool', ['windowactivate', '--sync', settingsId], disp.env, true);
    await focusWindow(disp, settingsId);
    // Tab to the second slider, the bubble's (the first is the pet's).
    run('xdotool', ['key', '--delay', '100', 'Tab', 'Tab'], disp.env);
    await sleep(300);
    let widest = start;
    for (const [key, count] of screen.steps.moves) {
      // One key at a time: xdotool holds a key for half its delay, and a key
      // held long repeats.
      for (let i = 0; i < count; i += 1) {
        run('xdotool', ['key', key], disp.env);
        await sleep(screen.steps.delay);
      }
      if (key === 'Right' && widest === start) {
        widest = anchor(await settledWindow(disp, id, { what: 'her window after the slider moved right' }));
      } else {
        await sleep(500);
      }
    }
    // The steps end where they began: her page is back at its bubble scale.
    const end = anchor(
      await laidOut(disp, host, id, { pet: startLayout.petScale, bubble: startLayout.bubbleScale }, 'the slider steps'),
    );
    assert.ok(widest.width > start.width, `the slider was moved: width ${start.width} → ${widest.width}`);
    assert.equal(end.width, start.width);
    assert.ok(Math.abs(end.bottom - start.bottom) <= 1, `bottom ${start.bottom} → ${end.bottom}`);
    assert.ok(Math.abs(end.centre - start.centre) <= 1, `centre ${start.centre} → ${end.centre}`);
  });
}
