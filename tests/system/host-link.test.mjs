// The real pet with the demo host under Xvfb: she connects and says hello,
// follows the host's work, announces results, answers a double click with a
// balance query, raises the low-balance alert, forwards shutdown requests,
// reconnects after the host drops and closes herself when the host is gone.
// Her state is read over the debug channel.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import { startDemoHost } from '../../tools/demo-host/host.mjs';
import {
  VERSION,
  findWindows,
  makeDataHome,
  run,
  screenshot,
  startDisplay,
  startPet,
  waitFor,
  windowInfo,
} from './lib.mjs';

const SPRITE_HEIGHT = 146; // default settings on a 1920 × 1080 monitor

let display;
let dataHome;
let host;
let pet;

before(async () => {
  display = await startDisplay({ width: 1920, height: 1080 });
  dataHome = makeDataHome();
  host = await startDemoHost({ dataDir: dataHome.rendezvous, label: '演示', balance: 12.5 });
  pet = startPet(display, { dataHome: dataHome.dir, env: { VREK_PET_DEBUG: '1' } });
});

after(async () => {
  await pet?.kill();
  await host?.close();
  await display?.stop();
  dataHome?.cleanup();
});

// Sends a debug request and resolves with its reply (the first "debug-info"
// after the request that carries `key`).
async function ask(type, key, fields = {}) {
  const since = Date.now();
  host.send({ type, ...fields });
  return host.waitFor((m) => m.type === 'debug-info' && key in m, { since, timeout: 5000 });
}

const layout = async () => (await ask('debug-layout', 'layout')).layout;

async function until(probe, what, timeout = 10000) {
  let last;
  try {
    return await waitFor(
      async () => {
        last = await layout();
        return probe(last) ? last : null;
      },
      { timeout, interval: 200, what },
    );
  } catch (error) {
    error.message += `; last layout ${JSON.stringify(last)}`;
    throw error;
  }
}

test('she connects and says hello with her version', async () => {
  const hello = await host.waitFor('hello', { timeout: 40000 });
  assert.deepEqual(hello, { type: 'hello', version: VERSION });
  await waitFor(() => findWindows(display, 'vrek-Mochito', { onlyVisible: true })[0], {
    timeout: 20000,
    what: 'the pet window',
  });
});

test('she types while the host works and shows a progress bubble', async () => {
  host.send({ type: 'working', active: true });
  await until((l) => l.shown === 'working' && l.working && /^typing/.test(l.action ?? ''), 'typing');
  await sleep(300);
  host.send({ type: 'progress', kind: 'tool', tool: 'read', text: '正在读取 README.md' });
  await until((l) => l.bubbleShown && l.bubbleText.main === '正在读取 README.md', 'the progress bubble');
  screenshot(display, 'host-link-working');
  host.send({ type: 'working', active: false });
  await until((l) => !l.working, 'work to stop');
});

test('a success plays the done clip, an error shows a face still', async () => {
  const sent = Date.now();
  host.send({ type: 'task-complete', title: '整理周报', outcome: 'success' });
  const success = await until((l) => l.shown === 'announce:success' && l.action === 'done' && l.bubbleShown, 'the success');
  const bubbleAfter = Date.now() - sent;
  assert.match(success.bubbleText.sub + success.bubbleText.main, /整理周报/);
  screenshot(display, 'host-link-success');
  console.log(`task-complete to bubble and done clip requested: ${bubbleAfter} ms (incl. debug round trip)`);

  await until((l) => l.shown !== 'announce:success', 'the announcement to end', 15000);
  host.send({ type: 'task-complete', title: '部署预览', outcome: 'error', streak: 1 });
  // Error faces never include 平常; the still is swapped in once decoded.
  const error = await until((l) => l.shown === 'announce:error' && l.still !== '平常', 'the error face');
  assert.equal(error.action, null);
  assert.ok(error.still, 'a face still');
  screenshot(display, 'host-link-error');
  await until((l) => !l.shown.startsWith('announce:'), 'the error announcement to end', 15000);
});

test('a double click asks the first host for the balance', async () => {
  const id = findWindows(display, 'vrek-Mochito', { onlyVisible: true })[0];
  const win = windowInfo(display, id);
  const x = Math.round(win.x + win.width / 2);
  const y = Math.round(win.y + win.height - SPRITE_HEIGHT / 2);
  const since = Date.now();
  run('xdotool', ['mousemove', String(x), String(y)], display.env);
  await sleep(300);
  run('xdotool', ['click', '--repeat', '2', '--delay', '80', '1'], display.env);
  const query = await host.waitFor((m) => m.type === 'balance' && m.auto !== true, { since, timeout: 5000 });
  assert.deepEqual(query, { type: 'balance' });
  await until((l) => l.bubbleText.main === '余额 ¥12.5', 'the answer bubble');
  run('xdotool', ['mousemove', '5', '5'], display.env);
});

test('a low automatic balance raises the alert', async () => {
  host.send({ type: 'balance', amount: 3, currency: 'CNY', auto: true });
  const alert = await until((l) => l.shown === 'lowBalance', 'the low-balance alert');
  assert.equal(alert.action, 'low-balance');
  assert.ok(alert.bubbleShown);
  screenshot(display, 'host-link-low-balance');
  const { balance } = await ask('debug-balance', 'balance', { amount: 3 });
  assert.equal(balance.playing, true);
});

test('shutdown requests reach the host', async () => {
  const since = Date.now();
  const reply = await ask('debug-shutdown', 'shutdown');
  assert.equal(reply.shutdown.sent, 1);
  await host.waitFor('shutdown', { since, timeout: 15000 });
});

test('she reconnects after the host drops', async () => {
  const since = Date.now();
  host.dropConnections();
  await host.waitFor('hello', { since, timeout: 10000 });
});

test('she closes herself 30 s after the host has gone', async () => {
  // The host stops listening but leaves its descriptor: only the 30 s rule applies.
  const gone = Date.now();
  host.server.close();
  host.dropConnections();
  const code = await pet.waitExit(45000);
  const after = (Date.now() - gone) / 1000;
  assert.equal(code, 0);
  assert.ok(after >= 27 && after <= 40, `closed ${after} s after the host went away`);
  // A host was there: her going says nothing of a missing VREK.
  assert.doesNotMatch(pet.stderr, /no VREK connected/);
});
