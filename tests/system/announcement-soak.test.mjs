// 300 task announcements in a row, each one starting the done clip in the
// hidden video layer, while a stand-in host pings the debug channel every
// second: the page must keep answering throughout, and no blank frame may
// show across the swaps. The media pipeline once deadlocked the web content
// process within a few minutes of this: it never answered again.
import assert from 'node:assert/strict';
import { before, test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import { usePetFixture } from './fixture.mjs';

const ANNOUNCEMENTS = 300;
const PING_EVERY_MS = 1000;
// A reply this late is a frozen page, not a loaded machine; slower replies
// short of it are reported.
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

const kit = usePetFixture({ display: { width: 1920, height: 1080 }, pet: {} });

// A debug request and its reply with how long it took: { reply, ms }, never
// given up on (the run tells frozen by racing it with host.within).
function ask(message, key) {
  return kit.host.request(message, key, { timeout: 10 * 60 * 1000 }).catch(() => null);
}

before(async () => {
  const { host } = await kit.ready;
  // One announcement first, so that fetching and decoding the done clip and
  // its sound for the first time is not what the run measures.
  await host.connected(30000);
  host.send({ type: 'task-complete', title: '热身', outcome: 'success' });
  await host.layoutWhen((l) => l.action === 'done', 'the done clip of the first announcement');
  host.send({ type: 'debug-test', payload: { cmd: 'reset' } });
  await host.layoutWhen((l) => l.shown === 'idle', 'the first announcement to end');
});

test('300 announcements with the done clip: the debug channel answers throughout and no frame is blank', async () => {
  const { host } = kit;
  const start = Date.now();
  const replyTimes = [];
  let failure = null;
  let running = true;

  const pinging = (async () => {
    while (running && !failure) {
      const answer = await host.within(ask({ type: 'debug-layout' }, 'layout'), FROZEN_AFTER_MS);
      if (!answer) {
        const when = `${Math.round((Date.now() - start) / 1000)} s into the run`;
        failure = `no debug reply for ${FROZEN_AFTER_MS / 1000} s (frozen), ${when}`;
        break;
      }
      replyTimes.push(answer.ms);
      await sleep(Math.max(0, PING_EVERY_MS - answer.ms));
    }
  })();

  // Through the test command, which announces at once: the host's own
  // completions this close together are shown a few times a second at most.
  const complete = (title, outcome, streak) => host.send({ type: 'debug-test', payload: { cmd: 'complete', title, outcome, streak } });
  let sent = 0;
  for (; sent < ANNOUNCEMENTS && !failure; sent += 1) {
    const title = `任务 ${sent + 1}`;
    complete(title, 'success');
    if (sent % 4 === 3) {
      await sleep(HOLD_MS);
    } else {
      await sleep((sent * SWEEP_STEP_MS) % SWEEP_SPAN_MS);
      if (sent % 4 === 1) {
        complete(title, 'error', 1);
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

  const last = await host.within(ask({ type: 'debug-layout' }, 'layout'), FROZEN_AFTER_MS);
  assert.ok(last, 'the debug channel still answers');
  assert.equal(last.reply.layout.shown, 'idle', 'the last announcement ended');
  const trace = await host.within(ask({ type: 'debug-trace' }, 'trace'), FROZEN_AFTER_MS);
  assert.ok(trace, 'the trace request is answered');
  assert.equal(trace.reply.blankFrames, 0, 'blank frames across the swaps');
});
