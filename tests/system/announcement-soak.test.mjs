// 300 task announcements in a row, each one starting the done clip in the
// hidden video layer, while a stand-in host pings the debug channel every
// second: the page must keep answering within a second throughout, and no
// blank frame may show across the swaps. The media pipeline once deadlocked
// the web content process within a few minutes of this.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import { WebSocketServer } from 'ws';
import { findWindows, makeDataHome, startDisplay, startPet, waitFor } from './lib.mjs';

const ANNOUNCEMENTS = 300;
const PING_EVERY_MS = 1000;
const REPLY_LIMIT_MS = 1000;
// After a late reply, how long to go on waiting to tell slow from frozen.
const FROZEN_AFTER_MS = 10000;
// How long an announcement lasts. Each one starts the done clip in the hidden
// layer. Three in four end while the clip may still be prerolling, at a
// moment that sweeps 0 to 220 ms after the request, some by an error face,
// as in a burst of results; the next announcement follows 30 ms later and
// loads its clip in the same layer. The fourth holds the clip well past its
// first frame, so the swap completes and the layer that leaves the picture is
// one that plays.
const SWEEP_STEP_MS = 17;
const SWEEP_SPAN_MS = 220;
const HOLD_MS = 700;
const ERROR_FACE_MS = 40;
const AFTER_END_MS = 30;

// A stand-in host on the extra endpoint. Debug replies come back in the order
// of the requests, so each reply settles the oldest waiting request.
async function startFakeHost() {
  const server = new WebSocketServer({ port: 0, host: '127.0.0.1' });
  await new Promise((ok) => server.on('listening', ok));
  const host = { server, socket: null, url: `ws://127.0.0.1:${server.address().port}`, waiting: [] };
  server.on('connection', (socket) => {
    host.socket = socket;
    socket.on('message', (data) => {
      const message = JSON.parse(String(data));
      if (message.type === 'debug-info') host.waiting.shift()?.(message);
    });
  });
  host.send = (message) => host.socket.send(JSON.stringify(message));
  // Resolves with the reply and how long it took; within() gives up on a
  // reply after ms, with null.
  host.ask = (message) => {
    const sent = Date.now();
    const reply = new Promise((ok) => host.waiting.push((m) => ok({ reply: m, ms: Date.now() - sent })));
    host.send(message);
    return reply;
  };
  host.within = (reply, ms) => Promise.race([reply, sleep(ms).then(() => null)]);
  return host;
}

let display;
let dataHome;
let host;
let pet;

before(async () => {
  display = await startDisplay({ width: 1920, height: 1080 });
  dataHome = makeDataHome();
  host = await startFakeHost();
  pet = startPet(display, { dataHome: dataHome.dir, env: { VREK_PET_DEBUG: '1', VREK_PET_WS_URL: host.url } });
  await waitFor(() => host.socket?.readyState === 1, { timeout: 30000, what: 'the pet to connect' });
  await waitFor(() => findWindows(display, 'vrek-Mochito', { onlyVisible: true })[0], {
    timeout: 30000,
    what: 'the pet window to be shown',
  });
  // Her first picture and the motion list are in place shortly after the window.
  await sleep(1500);
  // One announcement first, so that fetching and decoding the done clip and
  // its sound for the first time is not what the run measures.
  host.send({ type: 'task-complete', title: '热身', outcome: 'success' });
  await waitFor(async () => (await host.within(host.ask({ type: 'debug-layout' }), 5000))?.reply.layout?.action === 'done', {
    timeout: 15000,
    interval: 200,
    what: 'the done clip of the first announcement',
  });
  host.send({ type: 'debug-test', payload: { cmd: 'reset' } });
  await sleep(1000);
});

after(async () => {
  await pet?.kill();
  host?.server.close();
  await display?.stop();
  dataHome?.cleanup();
});

test('300 announcements with the done clip: the debug channel answers within 1 s throughout and no frame is blank', async () => {
  const start = Date.now();
  const replyTimes = [];
  let failure = null;
  let running = true;

  const pinging = (async () => {
    while (running && !failure) {
      const reply = host.ask({ type: 'debug-layout' });
      const answer = await host.within(reply, REPLY_LIMIT_MS);
      if (!answer) {
        const late = await host.within(reply, FROZEN_AFTER_MS);
        const when = `${Math.round((Date.now() - start) / 1000)} s into the run`;
        failure = late
          ? `a debug reply took ${late.ms} ms, ${when}`
          : `no debug reply for ${(REPLY_LIMIT_MS + FROZEN_AFTER_MS) / 1000} s (frozen), ${when}`;
        break;
      }
      replyTimes.push(answer.ms);
      await sleep(PING_EVERY_MS - answer.ms);
    }
  })();

  let sent = 0;
  for (; sent < ANNOUNCEMENTS && !failure; sent += 1) {
    const title = `任务 ${sent + 1}`;
    host.send({ type: 'task-complete', title, outcome: 'success' });
    if (sent % 4 === 3) {
      await sleep(HOLD_MS);
    } else {
      await sleep((sent * SWEEP_STEP_MS) % SWEEP_SPAN_MS);
      if (sent % 4 === 1) {
        host.send({ type: 'task-complete', title, outcome: 'error', streak: 1 });
        await sleep(ERROR_FACE_MS);
      }
    }
    // The test command ends the announcement at once, as its timer would
    // after bubble_ms: the stage goes back to the idle still.
    host.send({ type: 'debug-test', payload: { cmd: 'reset' } });
    await sleep(AFTER_END_MS);
  }
  running = false;
  await pinging;
  const seconds = Math.round((Date.now() - start) / 1000);
  replyTimes.sort((a, b) => a - b);
  console.log(
    `${sent} announcements in ${seconds} s; debug replies: ${replyTimes.length}, ` +
      `median ${replyTimes[replyTimes.length >> 1]} ms, slowest ${replyTimes.at(-1)} ms`,
  );
  assert.equal(failure, null);
  assert.equal(sent, ANNOUNCEMENTS);

  const last = await host.within(host.ask({ type: 'debug-layout' }), REPLY_LIMIT_MS);
  assert.ok(last, 'the debug channel still answers');
  assert.equal(last.reply.layout.shown, 'idle', 'the last announcement ended');
  const trace = await host.within(host.ask({ type: 'debug-trace' }), REPLY_LIMIT_MS);
  assert.ok(trace, 'the trace request is answered');
  assert.equal(trace.reply.blankFrames, 0, 'blank frames across the swaps');
});
