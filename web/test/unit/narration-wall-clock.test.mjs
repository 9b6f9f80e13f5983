// Narration keeps time with a clock that does not jump: the wall clock set
// back or forward (by the user, a time service, a resume) moves none of its
// spacing rules. Each case steps the wall clock in its middle.
import { test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { clock, page, working, announce, addOpenConnection, settleForWorking } from './host-support/page-setup.mjs';
import { wireFakePage } from './host-support/harness.mjs';

const { setWorking, handleProgress } = working;
const lineTraces = (pool) => page.traces('line').filter(([name]) => name === pool);

beforeEach(settleForWorking);

async function startWorking() {
  setWorking(true);
  await clock.advance(800);
  return clock.now;
}

const cases = {
  'a progress report 1 s after a bubble still waits out the 4.5 s pacing': async (step) => {
    await startWorking();
    handleProgress('first', 'step', '');
    await clock.advance(0);
    const shownAt = clock.now;
    clock.stepWallClock(step);
    await clock.advance(1000);
    handleProgress('second', 'step', '');
    await clock.advanceTo(shownAt + 4499);
    assert.equal(page.lastBubble()[0], 'first');
    await clock.advanceTo(shownAt + 4500);
    assert.equal(page.lastBubble()[0], 'second');
  },
  'start lines stay 180 s apart': async (step) => {
    const first = await startWorking();
    setWorking(false);
    clock.stepWallClock(step);
    await clock.advance(10_000);
    await startWorking();
    assert.equal(lineTraces('start').length, 1, 'none 10 s after the last');
    setWorking(false);
    await clock.advanceTo(first + 180_000 - 800);
    await startWorking();
    assert.equal(lineTraces('start').length, 2, 'one 180 s after the last');
  },
  'the tool reports say the long line only 15 s into the work': async (step) => {
    const start = await startWorking();
    clock.stepWallClock(step);
    await clock.advance(1000);
    for (let i = 0; i < 12; i += 1) handleProgress('t' + i, 'tool', 'grep');
    assert.equal(lineTraces('long').length, 0, 'not 1 s in');
    await clock.advanceTo(start + 15_000);
    handleProgress('t12', 'tool', 'grep');
    assert.equal(lineTraces('long').length, 1, 'at 15 s');
  },
  'a todo report shadows others for 2 s': async (step) => {
    await startWorking();
    handleProgress('plan', 'todo', '');
    clock.stepWallClock(step);
    await clock.advance(1999);
    handleProgress('hidden', 'tool', 'ls');
    await clock.advance(1);
    handleProgress('seen', 'tool', 'ls');
    const shadowed = page.traces('progress').filter(([, , result]) => result === '被 todo 遮蔽');
    assert.deepEqual(shadowed.map(([, text]) => text), ['hidden']);
  },
  'completions ask for the balance at most every 120 s': async (step) => {
    const host = addOpenConnection('ws://127.0.0.1:9001', 'A');
    announce.announceTask('', 'success', '');
    clock.stepWallClock(step);
    await clock.advance(60_000);
    announce.announceTask('', 'success', '');
    assert.equal(host.sent.length, 1, 'none 60 s after the last query');
    await clock.advance(60_000);
    announce.announceTask('', 'success', '');
    assert.equal(host.sent.length, 2, 'one 120 s after it');
  },
};

for (const step of [-3_600_000, 3_600_000]) {
  for (const [name, run] of Object.entries(cases)) {
    test(`wall clock stepped ${step > 0 ? 'forward' : 'back'} an hour: ${name}`, () => run(step));
  }
}

// The clock the pages keep time with starts near 0 when the page loads: the
// first start line and the first query after a completion are not held back.
test('soon after the page loads she says her start line and asks for the balance', async () => {
  const loadedAt = clock.now;
  const win = Object.create(globalThis, { performance: { value: { now: () => clock.now - loadedAt } } });
  const fresh = wireFakePage(page, { win });
  await clock.advance(10_000);
  fresh.working.setWorking(true);
  await clock.advance(800);
  assert.equal(lineTraces('start').length, 1);
  fresh.balance.queryBalanceAfterTask();
  assert.deepEqual(page.traces('balance'), [['查询', '任务结束', '无可用连接']]);
  fresh.working.setWorking(false);
});
