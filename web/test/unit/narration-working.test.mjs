// Working state and progress: the start delay, start and long lines, the
// progress pump's pacing, the todo shadow and the trace entries.
import { test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { clock, page, display, announce, working, addOpenConnection, settleForWorking } from './host-support/page-setup.mjs';

const { setWorking, handleProgress } = working;

beforeEach(settleForWorking);

const progressTraces = () => page.traces('progress');

async function startWorking() {
  setWorking(true);
  await clock.advance(800);
  assert.equal(page.stageFlags.working, true);
}

test('start requests every 500 ms keep her from working until 800 ms after the last', async () => {
  for (let i = 0; i < 4; i += 1) {
    setWorking(true);
    await clock.advance(500);
    assert.equal(page.stageFlags.working, false);
  }
  await clock.advance(300);
  assert.equal(page.stageFlags.working, true);
  const sent = page.callsOf('invoke').filter(([cmd]) => cmd === 'set_working');
  assert.equal(sent.length, 4);
  assert.deepEqual(page.lastBubble(), ['开工', 4000, undefined]);
  assert.deepEqual(page.traces('line'), [['start', '开工', '已显示']]);
});

test('a stop inside the delay changes nothing on the stage', async () => {
  setWorking(true);
  await clock.advance(400);
  setWorking(false);
  await clock.advance(2000);
  assert.equal(page.callsOf('render').length, 0);
  assert.equal(page.callsOf('showBubble').length, 0);
  assert.deepEqual(
    page.callsOf('invoke').filter(([cmd]) => cmd === 'set_working').map(([, args]) => args),
    [{ active: true }, { active: false }],
  );
});

test('start lines are at least 180 s apart; without lines the next start tries again', async () => {
  await startWorking();
  const firstLine = clock.now;
  setWorking(false);
  await clock.advanceTo(firstLine + 180_000 - 800);
  await startWorking(); // exactly 180,000 ms after the first line
  assert.equal(page.traces('line').length, 2);
  setWorking(false);
  await startWorking(); // 800 ms after the second line
  assert.equal(page.traces('line').length, 2);

  setWorking(false);
  await clock.advance(200_000);
  page.useSettings({ lines: false });
  await startWorking();
  assert.equal(page.traces('line').length, 2);
  page.useSettings({});
  setWorking(false);
  await startWorking();
  assert.equal(page.traces('line').length, 3);
});

test('the long line: 90 s timer, or the 12th tool report once 15 s have passed', async () => {
  await startWorking();
  const start = clock.now;
  for (let i = 0; i < 12; i += 1) handleProgress('t' + i, 'tool', 'grep');
  assert.equal(page.traces('line').filter(([pool]) => pool === 'long').length, 0, 'before 15 s');
  await clock.advanceTo(start + 15_000);
  page.clearCalls();
  handleProgress('consumed', 'tool', 'grep');
  assert.deepEqual(page.callsOf('showBubble'), [['好久', 4000, undefined]]);
  assert.deepEqual(progressTraces(), [], 'the consumed report leaves no trace');
  await clock.advanceTo(start + 95_000);
  assert.equal(page.traces('line').length, 1, 'the timer says nothing more');

  setWorking(false);
  await startWorking();
  page.useSettings({ bubble_ms: 100_000 });
  announce.announceTask('', 'success', '');
  page.clearCalls();
  await clock.advance(90_000);
  assert.equal(page.traces('line').length, 0, 'no long line during an announcement');
});

test('with lines off the long-line report still disappears', async () => {
  page.useSettings({ lines: false });
  await startWorking();
  await clock.advance(15_000);
  for (let i = 0; i < 11; i += 1) handleProgress('t' + i, 'tool', '');
  const before = [page.callsOf('showBubble').length, progressTraces().length];
  handleProgress('twelfth', 'tool', '');
  assert.deepEqual([page.callsOf('showBubble').length, progressTraces().length], before);
  await clock.advance(90_000);
  assert.equal(page.traces('line').length, 0);
});

test('pacing: one progress bubble per 4.5 s and only the newest waiting text', async () => {
  await startWorking();
  page.clearCalls();
  handleProgress('first', 'step', '');
  await clock.advance(0);
  const shownAt = clock.now;
  assert.deepEqual(page.lastBubble(), ['first', 3000, undefined]);
  await clock.advance(1000);
  handleProgress('A', 'tool', 'ta');
  handleProgress('B', 'tool', 'tb');
  handleProgress('C', '', 'tc');
  await clock.advanceTo(shownAt + 4499);
  assert.equal(page.lastBubble()[0], 'first');
  await clock.advanceTo(shownAt + 4500);
  assert.equal(page.lastBubble()[0], 'C');
  assert.deepEqual(progressTraces(), [
    ['step', 'first', '已显示'],
    ['tb', 'A', '被新事件覆盖'],
    ['tc', 'B', '被新事件覆盖'],
    ['tc', 'C', '已显示'],
  ]);
  await clock.advance(6000);
  handleProgress('late', 'x', '');
  await clock.advance(0);
  assert.equal(page.lastBubble()[0], 'late', 'after the gap a report shows at once');
});

test('todo shadow: 2000 ms in which other kinds are dropped', async () => {
  await startWorking();
  page.clearCalls();
  handleProgress('plan', 'todo', '');
  await clock.advance(1999);
  handleProgress('hidden', 'tool', 'ls');
  handleProgress('plan 2', 'todo', '');
  await clock.advance(2000);
  handleProgress('seen', 'tool', 'ls');
  await clock.advance(4500);
  // "plan 2" restarted the window; "seen" came exactly 2000 ms after it.
  assert.deepEqual(progressTraces(), [
    ['todo', 'plan', '已显示'],
    ['ls', 'hidden', '被 todo 遮蔽'],
    ['ls', 'plan 2', '被新事件覆盖'],
    ['ls', 'seen', '已显示'],
  ]);
});

test('a pending text is dropped when she stops working or an announcement shows', async () => {
  handleProgress('during delay', 'tool', 'x');
  await clock.advance(0);
  assert.deepEqual(progressTraces(), [['x', 'during delay', '任务已结束']]);
  await startWorking();
  announce.announceTask('', 'success', '');
  handleProgress('hidden', 'tool', '');
  await clock.advance(0);
  assert.deepEqual(progressTraces().at(-1), ['tool', 'hidden', '被播报占用']);
  handleProgress('', 'tool', '');
  assert.equal(progressTraces().length, 2, 'an empty text leaves nothing');
});

test('a stop hides the bubble at once and renders', async () => {
  await startWorking();
  assert.equal(display.shownState, 'working');
  page.clearCalls();
  setWorking(false);
  assert.deepEqual(
    page.calls.filter(([name]) => name === 'hideBubble' || name === 'setDisplayMode'),
    [['hideBubble'], ['setDisplayMode', 'idle']],
  );
  assert.equal(display.shownState, 'idle');
});

test('a flood of host progress messages is absorbed in bounded memory', async () => {
  const host = addOpenConnection('ws://127.0.0.1:9009', 'flood');
  host.deliver({ type: 'working', active: true });
  await clock.advance(800);
  page.clearCalls();
  const timersBefore = clock.pending;
  for (let i = 0; i < 20000; i += 1) {
    host.deliver({ type: 'progress', text: 'step ' + i, kind: 'tool', tool: 'bash' });
    if (i % 1000 === 0) host.deliver('{"broken');
  }
  assert.ok(clock.pending <= timersBefore + 1, 'one pump timer at most');
  assert.ok(page.callsOf('showBubble').length <= 2);
  await clock.advance(4500);
  assert.equal(page.lastBubble()[0], 'step 19999');
});
