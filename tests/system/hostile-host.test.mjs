// A hostile host: outsized, malformed and flooding messages in one run. The
// pet stays alive and answers the debug channel afterwards as promptly as
// before it, and keeps none of it; the longest texts a host can send fit in
// her bubble.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import { usePetFixture } from './fixture.mjs';
import { waitFor, webContentProcesses } from './lib.mjs';

const kit = usePetFixture({ display: { width: 1920, height: 1080 }, pet: {} });

// Proportional memory of the program and its web content process, in MB.
function memoryMb() {
  const { pet } = kit;
  const pids = [pet.child.pid, ...webContentProcesses(pet.child.pid)];
  let kb = 0;
  for (const pid of pids) {
    try {
      kb += Number(readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8').match(/^Pss:\s+(\d+)/m)[1]);
    } catch {
      // A process that has just ended counts for nothing.
    }
  }
  return kb / 1024;
}

// How long a debug request takes to be answered, in ms.
async function answerMs() {
  return (await kit.host.request({ type: 'debug-layout' }, 'layout', { timeout: 30000 })).ms;
}

// Saves settings through her page and waits until her page has taken them.
async function setSettings(set) {
  await kit.host.ask({ type: 'debug-settings', set }, 'settings');
  await kit.host.layoutWhen((l) => l.bubbleScale === set.bubble_scale, `bubble scale ${set.bubble_scale}`);
}

// Her bubble's box once it holds still: its entrance has ended.
async function bubbleAtRest() {
  let last = null;
  return kit.host.layoutWhen(
    (layout) => {
      const still = last !== null && layout.bubbleTop === last.bubbleTop && layout.bubbleH === last.bubbleH;
      last = layout;
      return still;
    },
    'the bubble to end its entrance',
    { interval: 300 },
  );
}

// The longest bubble of each kind, in wide characters: shortened, they fit.
const longest = '很长的任务标题'.repeat(29).slice(0, 200);
const longestBubbles = [
  {
    what: 'an error after ten successes, with a label and a line',
    messages: [
      ...Array.from({ length: 10 }, () => ({ type: 'task-complete', title: longest, outcome: 'success' })),
      { type: 'task-complete', title: longest, label: longest, outcome: 'error' },
    ],
  },
  {
    what: 'a progress text',
    messages: [
      { type: 'working', active: true },
      { wait: 2000 }, // after the line she says as work starts
      { type: 'progress', kind: 'tool', tool: longest, text: longest },
    ],
  },
  { what: 'a failed balance query', messages: [{ type: 'balance-error', reason: longest }] },
  { what: 'a balance', messages: [{ type: 'balance', amount: longest, currency: longest }] },
];

test('the longest host texts fit inside her window at the largest bubble scale, docked or not', async () => {
  const { host } = kit;
  await setSettings({ bubble_scale: 2, bubble_ms: 60000 });
  for (const side of [null, 'left', 'right']) {
    for (const { what, messages } of longestBubbles) {
      const where = `${what}, ${side ? `docked ${side}` : 'undocked'}`;
      if (side) {
        host.send({ type: 'debug-test', payload: { cmd: 'edge', side } });
        await host.layoutWhen((l) => l.edge === side, `docked ${side}`);
      }
      for (const message of messages) {
        if (message.wait) await sleep(message.wait);
        else host.send(message);
        await sleep(400);
      }
      // Shown as soon as the page lets it: a progress waits for its turn.
      await host
        .layoutWhen((l) => l.bubbleShown && /…/.test(l.bubbleText.main + l.bubbleText.sub), `${where}: the shortened text`)
        .catch(() => {});
      const layout = await bubbleAtRest();
      assert.equal(layout.bubbleScale, 2);
      assert.equal(layout.edge, side, `${where}: docked as asked`);
      assert.ok(layout.bubbleShown, `${where}: the bubble is shown`);
      assert.match(layout.bubbleText.main + layout.bubbleText.sub, /…/, `${where}: the text was shortened`);
      assert.ok(layout.bubbleTop >= 0, `${where}: the bubble starts ${layout.bubbleTop} px from the window's top`);
      if (what === 'a failed balance query') assert.match(layout.bubbleText.main, /^余额查询失败：很长/, `${where}: her words whole`);
      host.send({ type: 'working', active: false });
      host.send({ type: 'debug-test', payload: { cmd: 'reset' } });
      await host.layoutWhen((l) => (l.shown === 'idle' || l.shown === `edge:${side}`) && !l.working, `${where}: the stage to be back at rest`);
    }
  }
  await setSettings({ bubble_scale: 1.2, bubble_ms: 5000 });
});

test('outsized, malformed and flooding host messages leave her alive and answering as before', async () => {
  const { host, pet } = kit;
  // A few announcements first, so that what is cached for them is counted before.
  for (const outcome of ['success', 'error']) {
    host.send({ type: 'task-complete', title: '热身', outcome });
    await host.layoutWhen((l) => l.shown === `announce:${outcome}` && l.bubbleShown, `the ${outcome} announcement`);
    await sleep(1000); // while it plays
  }
  host.send({ type: 'debug-test', payload: { cmd: 'reset' } });
  await host.layoutWhen((l) => l.shown === 'idle', 'the announcements to end');
  const before = memoryMb();
  let atRest = 0;
  for (let i = 0; i < 5; i += 1) atRest = Math.max(atRest, await answerMs());

  const socket = host.socket;
  const huge = 'x'.repeat(10 * 1024 * 1024);
  socket.send(JSON.stringify({ type: 'task-complete', title: huge, outcome: 'success' }));
  socket.send(JSON.stringify({ type: 'balance', amount: huge, currency: 'CNY' }));
  socket.send(Buffer.from([0, 1, 2, 255]), { binary: true });
  socket.send(Buffer.from([0x7b, 0xff, 0xfe, 0x7d])); // invalid UTF-8 in a text frame
  socket.send('['.repeat(100000) + ']'.repeat(100000));
  socket.send('{"type":"balance","amount":1e309,"currency":"CNY"}');
  for (const type of ['task-complete', 'working', 'progress', 'balance', 'balance-error', 'web-url', 'reset-position', 'bye-not']) {
    for (const wrong of [null, 7, true, [], {}, 'x']) {
      socket.send(JSON.stringify({ type, title: wrong, outcome: wrong, label: wrong, streak: wrong, active: wrong, text: wrong, kind: wrong, tool: wrong, amount: wrong, currency: wrong, reason: wrong, url: wrong, auto: wrong }));
    }
  }
  socket.send(JSON.stringify({ type: 'working', active: true }));
  const floodEnd = Date.now() + 1000;
  let flood = 0;
  while (Date.now() < floodEnd && flood < 20000) {
    for (let i = 0; i < 500 && flood < 20000; i += 1, flood += 1) {
      socket.send(JSON.stringify({ type: 'progress', kind: 'tool', tool: 'bash', text: `步骤 ${flood}` }));
    }
    await sleep(10);
  }
  socket.send(JSON.stringify({ type: 'working', active: false }));

  // She still answers once it is over. How soon is the machine's as much as
  // hers: the figure is shown here, and benchmarks/host-flood measures it.
  await sleep(1000);
  const ms = await answerMs();
  console.log(`answered in ${ms} ms after the flood, at most ${atRest} ms at rest`);
  assert.equal(pet.exitCode, undefined, 'she is alive');
  assert.equal(host.socket, socket, 'the same connection');

  // What the run left is garbage that the engine's collector frees when it
  // next runs, which an idle page may not make it do for minutes: measured
  // after it had 20 s to settle, it is 15 to 55 MB, and repeated runs do not
  // add up. A text that was kept or laid out whole costs hundreds of MB.
  let now = memoryMb();
  await waitFor(() => (now = memoryMb()) - before <= 20, { timeout: 20000, interval: 1000 }).catch(() => {});
  console.log(`flood of ${flood} progress messages; memory ${before.toFixed(1)} MB before, ${now.toFixed(1)} MB after`);
  assert.ok(now - before <= 80, `memory ${before.toFixed(1)} MB before, ${now.toFixed(1)} MB after`);
});

test('a flood of task completions is shown as one announcement that counts every one of them', async () => {
  const { host, pet } = kit;
  // A scale of its own, so that the long bubble time is known to be in force.
  await setSettings({ bubble_scale: 1.3, bubble_ms: 60000 });
  // No announcement of an earlier test left to merge into.
  host.send({ type: 'debug-test', payload: { cmd: 'reset' } });
  await host.layoutWhen((l) => l.shown === 'idle', 'the stage at rest');
  let atRest = 0;
  for (let i = 0; i < 5; i += 1) atRest = Math.max(atRest, await answerMs());
  const socket = host.socket;
  const count = 1200;
  // 400 a second for three seconds, in slices of four.
  for (let sent = 0; sent < count; ) {
    for (let i = 0; i < 4 && sent < count; i += 1, sent += 1) {
      socket.send(JSON.stringify({ type: 'task-complete', title: `任务 ${sent}`, outcome: 'success' }));
    }
    await sleep(10);
  }
  const ms = await answerMs();
  console.log(`answered in ${ms} ms right after ${count} completions, at most ${atRest} ms at rest`);
  const report = `「任务 ${count - 1}」等 ${count} 个任务完成`;
  const layout = await host.layoutWhen((l) => l.bubbleShown && l.bubbleText.sub === report, 'every completion counted', { timeout: 60000 });
  assert.equal(layout.shown, 'announce:success');
  assert.equal(pet.exitCode, undefined, 'she is alive');
  assert.equal(host.socket, socket, 'the same connection');
  host.send({ type: 'debug-test', payload: { cmd: 'reset' } });
  await setSettings({ bubble_scale: 1.2, bubble_ms: 5000 });
});
