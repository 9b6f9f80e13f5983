// Layouts in quick succession (a size slider being dragged) keep the pet
// window's bottom-centre point where it was.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { setTimeout as sleep } from 'node:timers/promises';
import { WebSocketServer } from 'ws';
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
