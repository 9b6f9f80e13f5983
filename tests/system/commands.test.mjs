// The native side as the pages and the user see it: single instance, the pet
// window laid out from settings.json, click-through driven by set_hit, and
// the settings and test windows. Commands are driven from the real pages,
// through the pet page's debug channel, by a small fake host.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { findWindows, makeDataHome, run, startDisplay, startPet, waitFor, windowInfo } from './lib.mjs';
import { startFakeHost } from './fake-host.mjs';

const PET_TITLE = 'vrek-Mochito';
const SETTINGS_TITLE = 'vrek-mochito 设置';
const TEST_TITLE = 'vrek-mochito 测试面板';

let display;
before(async () => {
  display = await startDisplay();
});
after(async () => {
  await display?.stop();
});

async function visiblePet(disp = display) {
  const [id] = await waitFor(
    () => {
      const ids = findWindows(disp, PET_TITLE, { onlyVisible: true });
      return ids.length > 0 && ids;
    },
    { what: 'the pet window to be shown' },
  );
  return id;
}

async function startDebugPet(data, host, disp = display) {
  const pet = startPet(disp, { dataHome: data.dir, env: { VREK_PET_DEBUG: '1', VREK_PET_WS_URL: host.url } });
  await host.connected();
  return pet;
}

test('a second instance exits with 0 while the first runs; a killed one blocks nothing', async () => {
  const data = makeDataHome();
  const first = startPet(display, { dataHome: data.dir });
  let third;
  try {
    await visiblePet();
    const second = startPet(display, { dataHome: data.dir });
    assert.equal(await second.waitExit(), 0);
    assert.equal(second.stderr, '');
    // xdotool's search fails now and then while another client's windows go
    // away, so ask until it answers.
    await sleep(500);
    const shown = await waitFor(
      () => {
        const ids = findWindows(display, PET_TITLE, { onlyVisible: true });
        return ids.length > 0 && ids;
      },
      { what: 'a window search that answers' },
    );
    assert.equal(shown.length, 1, 'the second instance showed nothing');
    assert.equal(first.exitCode, undefined, 'the first instance keeps running');

    await first.kill('SIGKILL');
    await waitFor(() => findWindows(display, PET_TITLE, { onlyVisible: true }).length === 0, {
      what: 'the killed pet to vanish',
    });
    third = startPet(display, { dataHome: data.dir });
    await visiblePet();
    await sleep(500);
    assert.equal(third.exitCode, undefined, 'the stale pet.lock does not stop the next start');
  } finally {
    await first.kill();
    await third?.kill();
    data.cleanup();
  }
});

test('the pet window takes the size of its layout from settings.json', async () => {
  const data = makeDataHome();
  mkdirSync(data.rendezvous, { recursive: true });
  // Both scales at their bound 2.0 on 1920 × 1080: sprite 162 × 216, bubble
  // room 360 × 300.
  writeFileSync(join(data.rendezvous, 'settings.json'), '{\n  "pet_scale": 5,\n  "bubble_scale": 2.0\n}');
  const pet = startPet(display, { dataHome: data.dir });
  try {
    const id = await visiblePet();
    const info = windowInfo(display, id);
    assert.deepEqual([info.width, info.height], [360, 516]);
  } finally {
    await pet.kill();
    data.cleanup();
  }
});

test('with no settings file the layout follows the primary monitor', async () => {
  const small = await startDisplay({ width: 1680, height: 1050 });
  const data = makeDataHome();
  const pet = startPet(small, { dataHome: data.dir });
  try {
    const id = await visiblePet(small);
    const info = windowInfo(small, id);
    assert.deepEqual([info.width, info.height], [216, 322]);
    // The layout keeps the bottom-centre point of the window where it was.
    assert.ok(info.y + info.height <= 1050);
  } finally {
    await pet.kill();
    await small.stop();
    data.cleanup();
  }
});

// Moves the pointer to a point and tells whether a window underneath the pet
// sees the pointer there: the pet lets mouse input through.
async function passesThrough(under, x, y) {
  run('xdotool', ['mousemove', String(x + 1), String(y + 1)], display.env);
  await sleep(150);
  under.output = '';
  run('xdotool', ['mousemove', String(x), String(y)], display.env);
  await sleep(300);
  return new RegExp(`MotionNotify[^]*?root:\\(${x},${y}\\)`).test(under.output);
}

test("set_hit switches the pet window's input between pass-through and solid", async () => {
  const data = makeDataHome();
  const host = await startFakeHost();
  // xev below the whole pet window reports the pointer motion it receives.
  const under = { output: '' };
  const xev = spawn('stdbuf', ['-oL', 'xev', '-geometry', '700x700+1220+380', '-event', 'mouse', '-name', 'under'], {
    env: display.env,
    stdio: ['ignore', 'pipe', 'ignore'],
  });
  xev.stdout.on('data', (chunk) => (under.output += chunk));
  await sleep(800);
  const pet = await startDebugPet(data, host);
  try {
    const id = await visiblePet();
    run('xdotool', ['windowraise', id], display.env);
    const { x, y } = windowInfo(display, id);
    const px = x + 6;
    const py = y + 6;

    host.send({ type: 'debug-hit', force: true });
    await sleep(300);
    assert.equal(await passesThrough(under, px, py), false, 'force: the whole window takes input');
    const forced = await host.ask({ type: 'debug-hitstate' }, 'hit');
    assert.equal(forced.applied, 0);

    host.send({ type: 'debug-hit', force: false });
    await sleep(300);
    assert.equal(await passesThrough(under, px, py), true, 'no solid area: input passes through');
    const open = await host.ask({ type: 'debug-hitstate' }, 'hit');
    assert.equal(open.applied, 1);
    assert.equal(open.want, true);
    assert.equal(open.rects, 0);
    assert.deepEqual([open.origin_x, open.origin_y], [x, y]);
    assert.deepEqual([open.cursor_x, open.cursor_y], [px, py]);
    assert.ok(open.ticks > 0);

    host.send({ type: 'debug-hit', force: true });
    await sleep(300);
    assert.equal(await passesThrough(under, px, py), false, 'and back to solid');
  } finally {
    xev.kill();
    await pet.kill();
    await host.close();
    data.cleanup();
  }
});

test('open_settings twice gives one settings window; open_test builds the panel', async () => {
  const data = makeDataHome();
  const host = await startFakeHost();
  const pet = await startDebugPet(data, host);
  try {
    await visiblePet();
    host.send({ type: 'debug-open-settings' });
    await waitFor(() => findWindows(display, SETTINGS_TITLE, { onlyVisible: true }).length > 0, {
      what: 'the settings window',
    });
    const [settingsId] = findWindows(display, SETTINGS_TITLE, { onlyVisible: true });
    host.send({ type: 'debug-open-settings' });
    await sleep(1500);
    assert.deepEqual(findWindows(display, SETTINGS_TITLE, { onlyVisible: true }), [settingsId]);
    const settings = windowInfo(display, settingsId);
    assert.deepEqual([settings.width, settings.height], [440, 560]);

    host.send({ type: 'debug-test', payload: { cmd: 'open-test' } });
    await waitFor(() => findWindows(display, TEST_TITLE, { onlyVisible: true }).length > 0, {
      what: 'the test window (outside debug mode too, the native side does not care)',
    });
    const [testId] = findWindows(display, TEST_TITLE, { onlyVisible: true });
    assert.deepEqual(
      [windowInfo(display, testId).width, windowInfo(display, testId).height],
      [460, 680],
    );

    // Closing the two windows leaves the pet running.
    run('wmctrl', ['-i', '-c', testId], display.env);
    run('wmctrl', ['-i', '-c', settingsId], display.env);
    await waitFor(() => findWindows(display, TEST_TITLE).length === 0, { what: 'the test window to close' });
    await sleep(500);
    assert.equal(pet.exitCode, undefined, pet.stderr);
  } finally {
    await pet.kill();
    await host.close();
    data.cleanup();
  }
});

test('the pet window closed under an open settings window: the hit test survives, the process goes on', async () => {
  const data = makeDataHome();
  const host = await startFakeHost();
  const pet = await startDebugPet(data, host);
  try {
    const petId = await visiblePet();
    host.send({ type: 'debug-hit', force: false });
    host.send({ type: 'debug-open-settings' });
    const [settingsId] = await waitFor(
      () => {
        const ids = findWindows(display, SETTINGS_TITLE, { onlyVisible: true });
        return ids.length > 0 && ids;
      },
      { what: 'the settings window' },
    );
    // The poller keeps asking the X server about a window that is gone.
    run('wmctrl', ['-i', '-c', petId], display.env);
    await waitFor(() => findWindows(display, PET_TITLE, { onlyVisible: true }).length === 0, {
      what: 'the pet window to close',
    });
    await sleep(1500);
    assert.equal(pet.exitCode, undefined, pet.stderr);
    run('wmctrl', ['-i', '-c', settingsId], display.env);
    assert.equal(await pet.waitExit(), 0);
  } finally {
    await pet.kill();
    await host.close();
    data.cleanup();
  }
});

// The pet page's trace forwarding state, from its debug-trace reply.
async function traceForwarding(host) {
  const seen = host.infos.length;
  await host.ask({ type: 'debug-trace' }, 'trace');
  return host.infos.slice(seen).find((info) => 'trace' in info).forwarding;
}

test('closing the test window sends "trace-enabled" false to the pet page', async () => {
  const data = makeDataHome();
  const host = await startFakeHost();
  const pet = await startDebugPet(data, host);
  try {
    await visiblePet();
    assert.equal(await traceForwarding(host), false);
    host.send({ type: 'debug-test', payload: { cmd: 'open-test' } });
    const [testId] = await waitFor(
      () => {
        const ids = findWindows(display, TEST_TITLE, { onlyVisible: true });
        return ids.length > 0 && ids;
      },
      { what: 'the test window' },
    );
    // The panel asks for the trace once its page has loaded.
    await waitFor(async () => (await traceForwarding(host)) === true, {
      timeout: 20000,
      what: 'the pet page to forward its trace to the panel',
    });
    run('wmctrl', ['-i', '-c', testId], display.env);
    await waitFor(() => findWindows(display, TEST_TITLE).length === 0, { what: 'the test window to close' });
    await waitFor(async () => (await traceForwarding(host)) === false, {
      what: 'the pet page to stop forwarding its trace',
    });
    assert.equal(pet.exitCode, undefined, pet.stderr);
  } finally {
    await pet.kill();
    await host.close();
    data.cleanup();
  }
});
