// The native side as the pages and the user see it: single instance, the pet
// window laid out from settings.json, click-through driven by set_hit, and
// the settings and test windows. Commands are driven from the real pages,
// through the pet page's debug channel, by a small fake host.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { usePetFixture } from './fixture.mjs';
import { PET_TITLE, SETTINGS_TITLE, TEST_TITLE, findWindows, run, shownWindow, startDisplay, startPet, waitFor, windowInfo } from './lib.mjs';

const kit = usePetFixture();

test('a second instance exits with 0 while the first runs; a killed one blocks nothing', async (t) => {
  const { display } = kit;
  const data = kit.makeDataHome(t);
  const { pet: first } = await kit.start(t, { dataHome: data });
  let third;
  try {
    const second = startPet(display, { dataHome: data.dir });
    assert.equal(await second.waitExit(), 0);
    assert.equal(second.stderr, '');
    // xdotool's search fails now and then while another client's windows go
    // away, so ask until it answers.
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
    ({ pet: third } = await kit.start(t, { dataHome: data }));
    await sleep(500); // time for a start that gives up to end
    assert.equal(third.exitCode, undefined, 'the stale pet.lock does not stop the next start');
  } finally {
    await first.kill();
    await third?.kill();
  }
});

test('the pet window takes the size of its layout from settings.json', async (t) => {
  const data = kit.makeDataHome(t);
  mkdirSync(data.rendezvous, { recursive: true });
  // Both scales at their bound 2.0 on 1920 × 1080: sprite 162 × 216, bubble
  // room 360 × 300.
  writeFileSync(join(data.rendezvous, 'settings.json'), '{\n  "pet_scale": 5,\n  "bubble_scale": 2.0\n}');
  const { id } = await kit.start(t, { dataHome: data });
  const info = windowInfo(kit.display, id);
  assert.deepEqual([info.width, info.height], [360, 516]);
});

test('with no settings file the layout follows the primary monitor', async (t) => {
  const small = await startDisplay({ width: 1680, height: 1050 });
  t.after(() => small.stop());
  const { id } = await kit.start(t, { display: small });
  const info = windowInfo(small, id);
  assert.deepEqual([info.width, info.height], [216, 322]);
  // The layout keeps the bottom-centre point of the window where it was.
  assert.ok(info.y + info.height <= 1050);
});

// Moves the pointer to a point and tells whether a window underneath the pet
// sees the pointer there within `ms`: the pet lets mouse input through. A
// second tells that it does not; where it should, the wait is generous.
async function passesThrough(under, x, y, ms = 1000) {
  const { display } = kit;
  run('xdotool', ['mousemove', String(x + 1), String(y + 1)], display.env);
  await sleep(150);
  under.output = '';
  run('xdotool', ['mousemove', String(x), String(y)], display.env);
  const seen = new RegExp(`MotionNotify[^]*?root:\\(${x},${y}\\)`);
  return waitFor(() => seen.test(under.output), { timeout: ms, interval: 50 }).catch(() => false);
}

// The hit test has applied what debug-hit asked for: 0 solid, 1 through.
const applied = (host, value) =>
  waitFor(async () => (await host.hitState()).applied === value, { timeout: 10000, interval: 50, what: `the hit test to apply ${value}` });

test("set_hit switches the pet window's input between pass-through and solid", async (t) => {
  const { display, host } = kit;
  // xev below the whole pet window reports the pointer motion it receives.
  const under = { output: '' };
  const xev = spawn('stdbuf', ['-oL', 'xev', '-geometry', '700x700+1220+380', '-event', 'mouse', '-name', 'under'], {
    env: display.env,
    stdio: ['ignore', 'pipe', 'ignore'],
  });
  xev.stdout.on('data', (chunk) => (under.output += chunk));
  t.after(() => xev.kill());
  await shownWindow(display, 'under');
  const { id } = await kit.launch(t);
  run('xdotool', ['windowraise', id], display.env);
  const { x, y } = windowInfo(display, id);
  const px = x + 6;
  const py = y + 6;

  host.send({ type: 'debug-hit', force: true });
  await applied(host, 0);
  assert.equal(await passesThrough(under, px, py), false, 'force: the whole window takes input');
  const forced = await host.ask({ type: 'debug-hitstate' }, 'hit');
  assert.equal(forced.applied, 0);

  host.send({ type: 'debug-hit', force: false });
  await applied(host, 1);
  assert.equal(await passesThrough(under, px, py, 10000), true, 'no solid area: input passes through');
  // A warped pointer makes no motion event: the poller sees it at its next
  // fresh reading.
  await host.pointerAt(px, py, { solid: false });
  const open = await host.ask({ type: 'debug-hitstate' }, 'hit');
  assert.equal(open.applied, 1);
  assert.equal(open.want, true);
  assert.equal(open.rects, 0);
  assert.deepEqual([open.origin_x, open.origin_y], [x, y]);
  assert.deepEqual([open.cursor_x, open.cursor_y], [px, py]);
  assert.ok(open.ticks > 0);

  host.send({ type: 'debug-hit', force: true });
  await applied(host, 0);
  assert.equal(await passesThrough(under, px, py), false, 'and back to solid');
});

test('open_settings twice gives one settings window; open_test builds the panel', async (t) => {
  const { display, host } = kit;
  const { pet } = await kit.launch(t, { settle: false });
  host.send({ type: 'debug-open-settings' });
  const settingsId = await shownWindow(display, SETTINGS_TITLE);
  await host.ask({ type: 'debug-open-settings' }, 'url');
  await sleep(1500); // time for a second window to show
  assert.deepEqual(findWindows(display, SETTINGS_TITLE, { onlyVisible: true }), [settingsId]);
  const settings = windowInfo(display, settingsId);
  assert.deepEqual([settings.width, settings.height], [440, 560]);

  host.send({ type: 'debug-test', payload: { cmd: 'open-test' } });
  const testId = await shownWindow(display, TEST_TITLE, {
    what: 'the test window (outside debug mode too, the native side does not care)',
  });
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
});

test('the pet window closed under an open settings window: the hit test survives, the process goes on', async (t) => {
  const { display, host } = kit;
  const { pet, id: petId } = await kit.launch(t, { settle: false });
  host.send({ type: 'debug-hit', force: false });
  host.send({ type: 'debug-open-settings' });
  const settingsId = await shownWindow(display, SETTINGS_TITLE);
  // The poller keeps asking the X server about a window that is gone.
  run('wmctrl', ['-i', '-c', petId], display.env);
  await waitFor(() => findWindows(display, PET_TITLE, { onlyVisible: true }).length === 0, {
    what: 'the pet window to close',
  });
  await sleep(1500);
  assert.equal(pet.exitCode, undefined, pet.stderr);
  run('wmctrl', ['-i', '-c', settingsId], display.env);
  assert.equal(await pet.waitExit(), 0);
});

// The pet page's trace forwarding state, from its debug-trace reply.
async function traceForwarding(host) {
  return (await host.request({ type: 'debug-trace' }, 'trace')).reply.forwarding;
}

test('closing the test window sends "trace-enabled" false to the pet page', async (t) => {
  const { display, host } = kit;
  const { pet } = await kit.launch(t, { settle: false });
  assert.equal(await traceForwarding(host), false);
  host.send({ type: 'debug-test', payload: { cmd: 'open-test' } });
  const testId = await shownWindow(display, TEST_TITLE);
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
});
