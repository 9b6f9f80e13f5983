// Task announcements: merging, the report, the line, the picture, the sound
// once per announcement, the end timer and the waiting low-balance alert.
import { test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { normalStill } from '../../src/pet/assets.js';
import { clock, page, display, announce, balance, addOpenConnection, settle } from './host-support/page-setup.mjs';

const { announceTask } = announce;
const lines = {
  done: [{ t: '搞定啦', face: '开心' }],
  error: [{ t: '出错了呜', face: '大哭' }, { t: '又错了', face: '怒' }],
  streak: [{ t: '连续失败', face: '震惊' }],
  canceled: [{ t: '停下了', face: '坐下' }],
  'low-balance': [{ t: '没钱了', face: '可怜兮兮' }],
};

beforeEach(async () => {
  await settle();
  for (const [pool, entries] of Object.entries(lines)) page.linePools.set(pool, entries);
});

const stills = () => page.callsOf('showStill').map(([url]) => url);

test('reports without a line', () => {
  page.useSettings({ lines: false });
  const cases = [
    [[['测试任务', 'success', '测试']], '[测试] 「测试任务」完成'],
    [[['测试任务', 'success', '测试'], ['测试任务', 'ok', '测试'], ['测试任务', '', '测试']], '[测试] 「测试任务」等 3 个任务完成'],
    [[['测试任务', 'success', '测试'], ['a', 'success', ''], ['测试任务', 'error', '测试']], '[测试] 「测试任务」出错了（另有 2 个完成）'],
    [[['', 'canceled', '']], '任务已终止'],
  ];
  for (const [completions, report] of cases) {
    for (const args of completions) announceTask(...args);
    assert.deepEqual(page.lastBubble(), [report, 5000, undefined]);
    announce.clearAnnouncement();
  }
});

test("the report marks the host's label and title as texts from outside, her words as hers", () => {
  page.useSettings({ lines: false });
  announceTask('修复\u202e登录', 'error', 'A');
  assert.deepEqual(page.callsOf('bubbleTexts').at(-1), [
    ['[', { outside: 'A' }, '] ', '「', { outside: '修复\u202e登录' }, '」', '出错了'],
    undefined,
  ]);
  announce.clearAnnouncement();
});

test('a success plays the done clip at the bubble-time rate and the sound once', async () => {
  page.useSettings({ bubble_ms: 2000 });
  announceTask('', 'success', '');
  const [[id, options]] = page.callsOf('playMotion');
  assert.equal(id, 'done');
  assert.ok(Math.abs(options.rate - 2.585) < 1e-9);
  assert.equal(options.loop, undefined);
  assert.deepEqual(page.lastBubble(), ['搞定啦', 2000, undefined], 'no title, one success: the line alone');
  await clock.advance(1000);
  announceTask('', 'success', '');
  assert.deepEqual(page.lastBubble(), ['搞定啦', 2000, '任务等 2 个任务完成']);
  assert.equal(page.callsOf('playSound').length, 1);
  assert.equal(page.callsOf('pickLine').length, 1, 'the line is kept while the pool stays');
  assert.equal(page.callsOf('playMotion').length, 1, 'same outcome: no new picture');
  await clock.advance(1999);
  assert.notEqual(announce.announcement, null);
  await clock.advance(1);
  assert.equal(announce.announcement, null, 'ends bubble_ms after the latest completion');
});

test('without a done clip a success shows the normal still; rate is 1 from 5170 ms up', () => {
  page.motions.delete('done');
  try {
    announceTask('t', 'success', '');
    assert.deepEqual(stills(), ['/立绘/表情/平常.webp']);
  } finally {
    page.motions.add('done');
  }
  announce.clearAnnouncement();
  display.render();
  page.useSettings({ bubble_ms: 6000 });
  announceTask('t', 'success', '');
  assert.equal(page.callsOf('playMotion').at(-1)[1].rate, 1);
});

test('an error after a success renders again, shows the face and drops the report', () => {
  announceTask('', 'success', '');
  page.clearCalls();
  announceTask('', 'error', '');
  assert.equal(announce.currentOutcome(), 'error');
  assert.equal(display.shownState, 'announce:error');
  assert.deepEqual(page.callsOf('setDisplayMode'), [['task']]);
  assert.deepEqual(stills(), ['/立绘/表情/大哭.webp']);
  assert.deepEqual(page.lastBubble(), ['出错了呜', 5000, undefined], 'no error title, one success');
  announceTask('x', 'success', '');
  assert.equal(page.callsOf('playSound').length, 0, 'a success after an error plays nothing');
  assert.deepEqual(page.lastBubble(), ['出错了呜', 5000, '任务出错了（另有 2 个完成）']);
});

test('streaks: the pool moves to "streak" but the picture keeps the first face', () => {
  announceTask('a', 'error', '', 1);
  announceTask('b', 'error', '', 2);
  assert.equal(announce.announcement.linePool, 'streak');
  assert.deepEqual(page.lastBubble(), ['连续失败', 5000, '「b」出错了']);
  assert.deepEqual(stills(), ['/立绘/表情/大哭.webp'], 'the outcome stayed "error": no new render');
  announce.clearAnnouncement();
  page.clearCalls();
  announceTask('c', 'error', '', 3);
  announceTask('d', 'error', '', 0);
  assert.equal(announce.announcement.streak, 3);
  assert.equal(page.callsOf('pickLine').length, 1);
});

test('without lines an error shows 晕 and a cancel 坐下', () => {
  page.useSettings({ lines: false });
  announceTask('', 'error', '');
  announce.clearAnnouncement();
  display.render();
  announceTask('', 'canceled', '');
  assert.deepEqual(stills(), ['/立绘/表情/晕.webp', normalStill, '/立绘/表情/坐下.webp']);
});

test('a line naming a face that is no still shows the picture for no face, never a broken one', () => {
  page.linePools.set('error', [{ t: '出错了', face: '不存在' }]);
  page.linePools.set('canceled', [{ t: '停了', face: '../平常' }]);
  announceTask('', 'error', '');
  announce.clearAnnouncement();
  display.render();
  announceTask('', 'canceled', '');
  assert.deepEqual(stills(), ['/立绘/表情/晕.webp', normalStill, '/立绘/表情/坐下.webp']);
});

test('sounds off at the first success: none in this announcement', () => {
  page.useSettings({ sound: false });
  announceTask('', 'success', '');
  page.useSettings({ sound: true });
  announceTask('', 'success', '');
  assert.deepEqual(page.callsOf('playSound'), [['done', false]]);
});

test('an announcement lasts bubble_ms from the completion however long its clip and sound take to start', async () => {
  // The first clip and sound of a run start slowly: 1.2 s pass before the
  // bubble is shown.
  page.whileMediaStarts(() => {
    clock.now += 600;
  });
  try {
    const at = clock.now;
    announceTask('', 'success', '');
    assert.equal(clock.now - at, 1200);
    assert.equal(page.lastBubble()[1], 3800, 'the bubble ends with it');
    await clock.advanceTo(at + 4999);
    assert.notEqual(announce.announcement, null);
    await clock.advanceTo(at + 5000);
    assert.equal(announce.announcement, null, 'ended 5000 ms after the completion');
  } finally {
    page.whileMediaStarts(() => {});
  }
});

test('a low-balance alert raised during an announcement waits for its end', async () => {
  addOpenConnection('ws://127.0.0.1:9001', 'A');
  announceTask('', 'success', '');
  balance.handleBalance({ type: 'balance', amount: 3, currency: 'CNY', auto: true }, { ws: { url: 'ws://x/' }, label: 'A' });
  assert.equal(balance.snapshot().pending, true);
  assert.equal(balance.snapshot().playing, false);
  assert.deepEqual(page.traces('balance').at(-1), ['A', '没钱了', '排队等播报']);
  await clock.advance(5000);
  assert.equal(announce.announcement, null);
  assert.equal(balance.snapshot().pending, false);
  assert.equal(balance.snapshot().text, '没钱了');
  assert.deepEqual(page.callsOf('playMotion').at(-1)[0], 'low-balance');
  assert.deepEqual(page.lastBubble(), ['没钱了', 8000, '余额 ¥3']);
});

test('each completion asks for the balance unless an automatic query went out within 120 s', async () => {
  const socket = addOpenConnection('ws://127.0.0.1:9001', 'A');
  announceTask('', 'success', '');
  await clock.advance(60000);
  announceTask('', 'success', '');
  await clock.advance(60000);
  announceTask('', 'success', '');
  assert.deepEqual(socket.sent, ['{"type":"balance","auto":true}', '{"type":"balance","auto":true}']);
  assert.deepEqual(page.traces('balance').map(([, text]) => text), ['任务结束', '任务结束']);
});

// What an announcement shows once its completions are in.
function shownNow() {
  return {
    bubble: page.lastBubble(),
    state: display.shownState,
    picture: page.calls.filter(([name]) => name === 'playMotion' || name === 'showStill').at(-1),
    sounds: page.callsOf('playSound').length,
  };
}

async function freshStage() {
  await settle();
  for (const [pool, entries] of Object.entries(lines)) page.linePools.set(pool, entries);
}

test("a burst of the host's completions is merged at once and shown once, as the same completions one by one end", async () => {
  const many = Array.from({ length: 400 }, (_, i) => [`任务${i}`, 'success', 'H', 0]);
  const bursts = [
    ['successes', [['a', 'success', 'A', 0], ['b', 'success', 'B', 0], ['', 'success', '', 0]]],
    ['a success, an error, a cancel and a success', [['a', 'success', 'A', 0], ['b', 'error', 'B', 1], ['', 'canceled', 'C', 0], ['d', 'success', '', 0]]],
    ['errors whose streak moves the pool', [['a', 'error', '', 1], ['b', 'error', '', 2], ['c', 'error', '', 0]]],
    ['400 successes and an error', [...many, ['坏了', 'error', 'H', 3]]],
  ];
  for (const [what, completions] of bursts) {
    await freshStage();
    for (const completion of completions) announceTask(...completion);
    const oneByOne = shownNow();

    await freshStage();
    const socket = addOpenConnection('ws://127.0.0.1:9001', 'L');
    page.clearCalls();
    for (const [title, outcome, label, streak] of completions) {
      socket.deliver({ type: 'task-complete', title, outcome, label, streak });
    }
    assert.equal(announce.currentOutcome(), oneByOne.state.slice('announce:'.length), `${what}: merged as they came`);
    assert.equal(page.callsOf('playSound').length, oneByOne.sounds, `${what}: the sound as one by one`);
    assert.equal(page.callsOf('showBubble').length, 0, `${what}: nothing shown yet`);
    await clock.advance(0);
    const burst = shownNow();
    assert.deepEqual(burst, oneByOne, what);
    assert.equal(page.callsOf('showBubble').length, 1, `${what}: one bubble`);
    assert.equal(page.callsOf('playMotion').length + page.callsOf('showStill').length, 1, `${what}: one picture`);
    await clock.advance(4999);
    assert.notEqual(announce.announcement, null, `${what}: still showing`);
    await clock.advance(1);
    assert.equal(announce.announcement, null, `${what}: ended bubble_ms after the latest`);
  }
});

test('completions from the host after a showing wait for their turn, merged into the announcement meanwhile', async () => {
  await freshStage();
  page.useSettings({ lines: false });
  const socket = addOpenConnection('ws://127.0.0.1:9001', 'L');
  socket.deliver({ type: 'task-complete', title: 'a' });
  await clock.advance(0);
  assert.deepEqual(page.lastBubble(), ['[L] 「a」完成', 5000, undefined]);
  await clock.advance(100);
  socket.deliver({ type: 'task-complete', title: 'b' });
  await clock.advance(100);
  socket.deliver({ type: 'task-complete', title: 'c', outcome: 'error' });
  assert.equal(announce.currentOutcome(), 'error', 'merged at once');
  await clock.advance(49);
  assert.equal(page.callsOf('showBubble').length, 1, 'not yet: 250 ms after the last showing');
  await clock.advance(1);
  assert.equal(page.callsOf('showBubble').length, 2);
  assert.deepEqual(page.lastBubble(), ['[L] 「c」出错了（另有 2 个完成）', 4950, undefined], 'lasting 5000 ms from the latest');
  assert.equal(display.shownState, 'announce:error');
  await clock.advance(4949);
  assert.notEqual(announce.announcement, null);
  await clock.advance(1);
  assert.equal(announce.announcement, null);
});
