// Balance watch and low-balance alert: thresholds, answers, composition,
// presentation, the query schedule.
import { test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { initialBalanceState, stepBalanceState } from '../../src/pet/narration/balance.js';
import { clock, page, display, balance, announce, addOpenConnection, settle } from './host-support/page-setup.mjs';

const { handleBalance } = balance;
const A = 'ws://127.0.0.1:9001';
const B = 'ws://127.0.0.1:9002';
const auto = (amount, currency = 'CNY') => ({ type: 'balance', amount, currency, auto: true });
const conn = (label, url = A + '/') => ({ ws: { url }, label, open: true });

beforeEach(async () => {
  await settle();
  balance.resetBalanceWatch();
  page.clearCalls();
});

test('the watch: first and second alerts and re-arming', () => {
  const readings = [4.9, 4.0, 1.9, 1.0, 5.9, 6.0, 4.9];
  const expected = ['first', null, 'second', null, null, null, 'first'];
  let state = initialBalanceState;
  readings.forEach((amount, i) => {
    const step = stepBalanceState(state, amount, 5);
    assert.equal(step.alert, expected[i], `reading ${amount}`);
    state = step.state;
  });
  let low = stepBalanceState(initialBalanceState, 1.0, 5);
  assert.equal(low.alert, 'first');
  assert.equal(stepBalanceState(low.state, 1.0, 5).alert, 'second');
  for (const threshold of [0, -1, NaN]) {
    assert.equal(stepBalanceState(initialBalanceState, 1, threshold).alert, null);
  }
  assert.equal(stepBalanceState(initialBalanceState, NaN, 5).alert, null);
  assert.equal(stepBalanceState(initialBalanceState, Infinity, 5).alert, null);
});

test('manual answers are bubbles and never feed the watch', () => {
  const cases = [
    [{ type: 'balance', amount: '12.50', currency: 'CNY' }, '余额 ¥12.50'],
    [{ type: 'balance', amount: 12.5, currency: 'CNY' }, '余额 ¥12.5'],
    [{ type: 'balance', amount: 12.5, currency: 'USD', auto: 'true' }, '余额 USD 12.5'],
    [{ type: 'balance', amount: 3 }, '余额  3'],
    [{ type: 'balance-error', reason: '网络' }, '余额查询失败：网络'],
    [{ type: 'balance-error' }, '余额查询失败：'],
  ];
  for (const [message, text] of cases) {
    handleBalance(message, conn('A'));
    assert.deepEqual(page.lastBubble(), [text, 5000, undefined]);
  }
  assert.deepEqual(balance.snapshot().watches, {});
  assert.deepEqual(page.traces('balance'), []);
});

test('automatic answers: traces, thresholds of 0, balance_alert off', () => {
  handleBalance({ type: 'balance-error', reason: 'x', auto: true }, conn('A'));
  assert.deepEqual(page.traces('balance'), [['查询失败', 'x', '已静默']]);
  page.useSettings({ balance_threshold: 0 });
  handleBalance(auto(' 1e-7 '), conn('A'));
  assert.deepEqual(page.traces('balance').at(-1), ['A', '1e-7', '未触发']);
  page.useSettings({ balance_alert: false });
  page.clearCalls();
  handleBalance(auto(1), conn('A'));
  handleBalance({ type: 'balance-error', auto: true }, conn('A'));
  assert.deepEqual(page.traces('balance'), [['查询失败', '', '已静默']]);
  assert.equal(page.callsOf('showBubble').length, 0);
});

test('an alert plays the clip, the sound and the bubble for at least 8000 ms', async () => {
  page.linePools.set('low-balance', [{ t: '没钱了', face: '担心' }]);
  handleBalance(auto(3), conn('A'));
  assert.deepEqual(page.traces('balance'), [
    ['A', '3', 'first'],
    ['提醒', '没钱了', '全套播报'],
  ]);
  assert.equal(balance.snapshot().text, '没钱了');
  assert.deepEqual(page.callsOf('playMotion').at(-1)[0], 'low-balance');
  assert.deepEqual(page.callsOf('playSound'), [['low', true]]);
  assert.deepEqual(page.lastBubble(), ['没钱了', 8000, '余额 ¥3']);
  await clock.advance(7999);
  assert.equal(balance.snapshot().playing, true);
  await clock.advance(1);
  assert.equal(balance.snapshot().playing, false);
});

test('alert composition: label only with several open connections; no line means the info alone', () => {
  addOpenConnection(A, 'A');
  handleBalance(auto(3), conn('A'));
  assert.equal(balance.snapshot().text, '余额 ¥3');
  assert.equal(balance.snapshot().sub, null);
  balance.clearAlerts();
  display.render();
  page.motions.delete('low-balance');
  try {
    addOpenConnection(B, 'B');
    handleBalance(auto(3), conn('A', 'ws://other/'));
    assert.equal(balance.snapshot().text, '余额 ¥3 · A');
    assert.deepEqual(page.callsOf('showStill').at(-1), ['/立绘/表情/晕.webp', false]);
  } finally {
    page.motions.add('low-balance');
  }
});

test('a second alert while one plays is dropped and the watch moves on', () => {
  handleBalance(auto(3), conn('A', 'ws://a/'));
  handleBalance(auto(3), conn('B', 'ws://b/'));
  assert.deepEqual(page.traces('balance').at(-1), ['B', '3', '已有提醒在播，丢弃']);
  assert.deepEqual(balance.snapshot().watches['ws://b/'], { armed: false, secondArmed: true });
  handleBalance(auto(3), conn('B', 'ws://b/'));
  assert.deepEqual(page.traces('balance').at(-1), ['B', '3', '未触发']);
});

test('while working, docked or dragged the alert is sound and bubble only', () => {
  for (const flag of [{ working: true }, { edge: 'left' }, { dragging: true }]) {
    Object.assign(page.stageFlags, { working: false, edge: null, dragging: false }, flag);
    // A fresh watch; what its render plays is not the alert's.
    balance.resetBalanceWatch();
    page.clearCalls();
    page.useSettings({ bubble_ms: 12000 });
    handleBalance(auto(3), conn('A'));
    assert.equal(balance.snapshot().playing, false);
    assert.deepEqual(page.traces('balance').at(-1), ['提醒', '余额 ¥3', '仅气泡（工作中/贴边/拖拽）']);
    assert.deepEqual(page.lastBubble(), ['余额 ¥3', 12000, undefined]);
    assert.equal(page.callsOf('playMotion').length, 0);
    assert.equal(page.callsOf('playSound').length, 1);
  }
});

test("a host's array where a text is expected shows cut to 200 characters, small ones as their text", () => {
  const host = addOpenConnection(A, 'A');
  const huge = Array(200000).fill(7);
  const cut = '7,'.repeat(100) + '…';
  const cases = [
    [{ type: 'balance', amount: huge, currency: 'CNY' }, `余额 ¥${cut}`],
    [{ type: 'balance', amount: 1, currency: huge }, `余额 ${cut} 1`],
    [{ type: 'balance-error', reason: huge }, `余额查询失败：${cut}`],
    [{ type: 'balance', amount: [12.5], currency: 'CNY' }, '余额 ¥12.5'],
  ];
  for (const [message, text] of cases) {
    host.deliver(message);
    assert.deepEqual(page.lastBubble(), [text, 5000, undefined]);
  }
  host.deliver({ type: 'balance-error', reason: huge, auto: true });
  assert.deepEqual(page.traces('balance'), [['查询失败', cut, '已静默']]);
});

test('the watch is keyed by socket URL, else by label', () => {
  handleBalance(auto(9), conn('A', 'ws://127.0.0.1:9001/'));
  handleBalance(auto(9), { ws: { url: '' }, label: 'lab' });
  assert.deepEqual(Object.keys(balance.snapshot().watches), ['ws://127.0.0.1:9001/', 'lab']);
});

test('queries: manual to the first open connection, automatic to all', () => {
  balance.queryBalanceManual();
  assert.deepEqual(page.lastBubble(), ['桌宠未连接 VREK', 3000, undefined]);
  const a = addOpenConnection(A, 'A');
  const b = addOpenConnection(B, 'B');
  balance.queryBalanceManual();
  assert.deepEqual([a.sent, b.sent], [['{"type":"balance"}'], []]);
  assert.equal(balance.queryBalanceAuto('兜底轮询'), true);
  assert.deepEqual(b.sent, ['{"type":"balance","auto":true}']);
  assert.deepEqual(page.traces('balance'), [['查询', '兜底轮询', '已发往 2 条连接']]);
  page.useSettings({ balance_alert: false });
  assert.equal(balance.queryBalanceAuto('兜底轮询'), false);
  assert.equal(page.traces('balance').length, 1);
});

test('start-up query every 15 s until one goes out, and the 10-minute poll', async () => {
  const t0 = clock.now;
  balance.armBalanceTimers();
  await clock.advanceTo(t0 + 40000);
  addOpenConnection(A, 'A');
  await clock.advanceTo(t0 + 200000);
  assert.deepEqual(page.traces('balance').map(([, reason, result]) => [reason, result]), [
    ['启动打底', '无可用连接'],
    ['启动打底', '无可用连接'],
    ['启动打底', '已发往 1 条连接'],
  ]);
  await clock.advanceTo(t0 + 1_200_000);
  assert.deepEqual(page.traces('balance').slice(3).map(([, reason]) => reason), ['兜底轮询', '兜底轮询']);
});

test('reset of the balance watch drops the playing alert; its end then does nothing', async () => {
  handleBalance(auto(3), conn('A'));
  announce.clearAnnouncement();
  balance.resetBalanceWatch();
  assert.equal(balance.snapshot().playing, false);
  assert.deepEqual(balance.snapshot().watches, {});
  assert.equal(display.shownState, 'idle');
  page.clearCalls();
  await clock.advance(8000);
  const painted = page.calls.filter(([name]) => ['setDisplayMode', 'showStill', 'playMotion'].includes(name));
  assert.deepEqual(painted, []);
  assert.equal(display.shownState, 'idle');
});
