// Layouts in quick succession (a size slider being dragged) keep the pet
// window's bottom-centre point where it was.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { setTimeout as sleep } from 'node:timers/promises';
import { WebSocketServer } from 'ws';
import { startFakeHost } from './fake-host.mjs';
import { findWindows, makeDataHome, run, startDisplay, startPet, waitFor, windowInfo } from './lib.mjs';

let display;
before(async () => {
  display = await startDisplay();
});
after(async () => {
  await display?.stop();
});

test('a burst of settings changes keeps the bottom-centre point', async (t) => {
  const server = new WebSocketServer({ host: '127.0.0.1', port: 0 });
  await new Promise((resolve) => server.on('listening', resolve));
  t.after(() => server.close());
  let socket;
  server.on('connection', (s) => (socket = s));
  const data = makeDataHome();
  t.after(data.cleanup);
  const pet = startPet(display, {
    dataHome: data.dir,
    env: { VREK_PET_DEBUG: '1', VREK_PET_WS_URL: `ws://127.0.0.1:${server.address().port}` },
  });
  t.after(() => pet.kill());
  await waitFor(() => socket, { what: 'the pet to connect' });
  const [id] = await waitFor(() => findWindows(display, 'vrek-Mochito', { onlyVisible: true }).length && findWindows(display, 'vrek-Mochito', { onlyVisible: true }), {
    what: 'the pet window',
  });
  run('xdotool', ['windowmove', id, '800', '300'], display.env);
  await sleep(1000);
  const anchor = () => {
    const w = windowInfo(display, id);
    return { centre: w.x + w.width / 2, bottom: w.y + w.height };
  };
  const start = anchor();
  for (const scale of [0.8, 1.0, 1.2, 1.5, 1.7, 1.9, 1.3, 1.35]) {
    socket.send(JSON.stringify({ type: 'debug-settings', set: { pet_scale: scale, bubble_scale: 2 - scale / 2 } }));
  }
  await sleep(2500);
  const end = anchor();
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
    const host = await startFakeHost();
    t.after(() => host.close());
    const data = makeDataHome();
    t.after(data.cleanup);
    const { pet, id } = await host.launchPet(disp, data, screen.env);
    t.after(() => pet.kill());
    run('xdotool', ['windowmove', id, String(screen.width / 2 - 200), String(screen.height / 3)], disp.env);
    await sleep(1000);
    const anchor = () => {
      const w = windowInfo(disp, id);
      return { centre: w.x + w.width / 2, bottom: w.y + w.height, width: w.width };
    };
    const start = anchor();

    host.send({ type: 'debug-open-settings' });
    const [settingsId] = await waitFor(() => findWindows(disp, 'vrek-mochito 设置', { onlyVisible: true }).length && findWindows(disp, 'vrek-mochito 设置', { onlyVisible: true }), {
      what: 'the settings window',
    });
    await sleep(2000);
    run('xdotool', ['windowactivate', '--sync', settingsId], disp.env, true);
    run('xdotool', ['windowfocus', '--sync', settingsId], disp.env, true);
    await sleep(300);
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
      await sleep(500);
      if (key === 'Right' && widest === start) widest = anchor();
    }
    await sleep(2500);
    const end = anchor();
    assert.ok(widest.width > start.width, `the slider was moved: width ${start.width} → ${widest.width}`);
    assert.equal(end.width, start.width);
    assert.ok(Math.abs(end.bottom - start.bottom) <= 1, `bottom ${start.bottom} → ${end.bottom}`);
    assert.ok(Math.abs(end.centre - start.centre) <= 1, `centre ${start.centre} → ${end.centre}`);
  });
}
