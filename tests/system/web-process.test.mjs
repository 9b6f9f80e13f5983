// The pet survives the loss of her web content process: killed, or stopped
// until the framework ends it, she is loaded again where she stood, with her
// docking, and reconnects; three losses within a minute end the program
// with 101, so that the next start is not locked out. A settings window that
// loses its process as often is closed alone.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import { usePetFixture } from './fixture.mjs';
import {
  dragPointer,
  findWindows,
  makeDataHome,
  run,
  screenshot,
  waitFor,
  webContentProcesses,
  windowInfo,
} from './lib.mjs';

const SPRITE_HEIGHT = 146; // default settings on a 1920 × 1080 monitor
const SETTINGS_TITLE = 'vrek-mochito 设置';

const kit = usePetFixture({ display: { width: 1920, height: 1080 } });

const launch = (t, dataHome) => kit.launch(t, { dataHome });

function webProcess(pet) {
  const [pid] = webContentProcesses(pet.child.pid);
  assert.ok(pid, 'the pet has a web content process');
  return pid;
}

// Waits until a new page answers on a new connection with a picture shown.
async function recovered(connectionsBefore, timeout) {
  return waitFor(
    async () => {
      if (kit.host.connections <= connectionsBefore) return null;
      const layout = await kit.host.layout(1000).catch(() => null);
      return layout?.shown ? layout : null;
    },
    { timeout, interval: 100, what: 'the pet page to be back' },
  );
}

test('a killed or stopped web process is replaced: she is back where she stood, docked, and connected', async (t) => {
  const dataHome = makeDataHome();
  const { pet, id } = await launch(t, dataHome);
  t.after(async () => {
    await pet.kill();
    dataHome.cleanup();
  });

  // Dock her at the left edge first.
  const start = windowInfo(kit.display, id);
  await dragPointer(
    kit.display,
    { x: start.x + start.width / 2, y: start.y + start.height - SPRITE_HEIGHT / 2 },
    { x: 70, y: 500 },
  );
  await waitFor(async () => (await kit.host.layout()).edge === 'left', { timeout: 5000, what: 'docking at the left' });
  await sleep(1000);
  const docked = windowInfo(kit.display, id);

  for (const [signal, within] of [
    ['SIGKILL', 5000],
    // A stopped process is found by the next ping (at most 10 s away) that
    // then stands unanswered for 10 s.
    ['SIGSTOP', 32000],
  ]) {
    const connections = kit.host.connections;
    const killed = webProcess(pet);
    process.kill(killed, signal);
    const layout = await recovered(connections, within);
    assert.equal(layout.edge, 'left', `docked after ${signal}`);
    assert.notEqual(webProcess(pet), killed);
    const now = windowInfo(kit.display, id);
    assert.deepEqual([now.x, now.y, now.mapState], [docked.x, docked.y, 'IsViewable'], `in place after ${signal}`);
    assert.equal(pet.exitCode, undefined);
  }
  screenshot(kit.display, 'web-process-recovered');
  assert.match(pet.stderr, /web content process of the pet window ended \(it crashed\); loading its page again/);
  assert.match(pet.stderr, /ended \(it stopped responding and was ended\); loading its page again/);
});

test('three losses within 60 s end the program with 101, and the next start works', async (t) => {
  const dataHome = makeDataHome();
  const { pet } = await launch(t, dataHome);
  t.after(() => dataHome.cleanup());
  for (let loss = 1; loss <= 3; loss += 1) {
    const connections = kit.host.connections;
    process.kill(webProcess(pet), 'SIGKILL');
    if (loss < 3) await recovered(connections, 10000);
  }
  assert.equal(await pet.waitExit(5000), 101);
  assert.match(pet.stderr, /the pet window lost its web content process 3 times within 60 s; giving up/);

  const next = await launch(t, dataHome);
  assert.equal(next.pet.exitCode, undefined);
  await next.pet.kill();
});

test('a settings window that loses its web process three times within 60 s is closed; the pet stays, and the window opens again', async (t) => {
  const dataHome = makeDataHome();
  const { pet } = await launch(t, dataHome);
  t.after(async () => {
    await pet.kill();
    dataHome.cleanup();
  });
  const petProcess = webProcess(pet);
  const settingsShown = () => findWindows(kit.display, SETTINGS_TITLE, { onlyVisible: true }).length > 0;
  // A process younger than about half a second must not be killed: the
  // engine itself aborts then (see the next test).
  const settingsProcess = async (other = 0) => {
    const pid = await waitFor(
      () => webContentProcesses(pet.child.pid).find((p) => p !== petProcess && p !== other),
      { timeout: 10000, what: 'the settings page in a web process' },
    );
    await sleep(1500);
    return pid;
  };

  await kit.host.ask({ type: 'debug-open-settings' }, 'url');
  await waitFor(settingsShown, { timeout: 10000, what: 'the settings window' });
  let killed = 0;
  for (let loss = 1; loss <= 3; loss += 1) {
    killed = await settingsProcess(killed);
    process.kill(killed, 'SIGKILL');
  }
  await waitFor(() => !settingsShown(), { timeout: 10000, what: 'the settings window to close' });
  // The line may reach the pipe's reader a moment after the window is gone.
  const closingLine = /the settings window lost its web content process 3 times within 60 s; closing it/;
  await waitFor(() => closingLine.test(pet.stderr), { timeout: 5000, what: 'the line that says why' });
  assert.doesNotMatch(pet.stderr, /giving up/);
  assert.equal(pet.exitCode, undefined);
  assert.equal(webProcess(pet), petProcess, 'her page was not touched');
  assert.ok((await kit.host.layout()).shown, 'she still answers');

  await kit.host.ask({ type: 'debug-open-settings' }, 'url');
  await waitFor(settingsShown, { timeout: 10000, what: 'the settings window to open again' });
  assert.equal(pet.exitCode, undefined);
});

// The engine traps, from its own process launcher, when a helper process
// ends before it has sent its process id: the program cannot carry on, so it
// says so and ends with 101, and its helpers and lock go with it.
test('a web process killed as it starts ends the program with 101 and a line; nothing is left behind and the next start works', async (t) => {
  const dataHome = makeDataHome();
  t.after(() => dataHome.cleanup());
  const { pet } = await launch(t, dataHome);
  const helpers = run('ps', ['-o', 'pid=', '--ppid', String(pet.child.pid)]).trim().split(/\s+/).map(Number);
  const first = webProcess(pet);
  process.kill(first, 'SIGKILL');
  const young = await waitFor(() => webContentProcesses(pet.child.pid).find((p) => p !== first), {
    timeout: 5000,
    interval: 1,
    what: 'the new web process',
  });
  process.kill(young, 'SIGKILL');

  assert.equal(await pet.waitExit(10000), 101);
  assert.match(pet.stderr, /a helper process of the web engine ended as it started, and the engine cannot go on after that \("readPIDFromPeer: /);
  await waitFor(() => !run('ps', ['-o', 'pid=', '-p', helpers.join(',')], process.env, true), {
    timeout: 10000,
    what: `the helper processes ${helpers} to end`,
  });

  const next = await launch(t, dataHome);
  assert.equal(next.pet.exitCode, undefined);
  await next.pet.kill();
});
