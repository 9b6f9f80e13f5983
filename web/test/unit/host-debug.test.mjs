// Debug channel: replies to every open connection, and the requests that
// read and reset the pet's state.
import { test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { clock, page, balance, addOpenConnection, settle } from './host-support/page-setup.mjs';

const A = 'ws://127.0.0.1:9001';
const B = 'ws://127.0.0.1:9002';
let a;
let b;

beforeEach(async () => {
  await settle();
  balance.resetBalanceWatch();
  page.setStartFacts({ debugMode: true });
  a = addOpenConnection(A, 'A');
  b = addOpenConnection(B, 'B');
  page.clearCalls();
});

// Each request comes from the host on A, as a development tool sends it.
const ask = (message) => a.deliver(message);
const lastReply = (socket) => socket.messages.filter((m) => m.type === 'debug-info').at(-1);

test('a request on one connection brings the reply to both', () => {
  ask({ type: 'debug-layout' });
  const reply = lastReply(b);
  assert.deepEqual(lastReply(a), reply);
  assert.deepEqual(Object.keys(reply.layout), [
    'innerW', 'spriteLeft', 'spriteW', 'spriteTop', 'spriteH', 'shown', 'mode', 'action', 'edge',
    'working', 'bubbleW', 'bubbleH', 'bubbleTop', 'audio', 'bubbleShown', 'still', 'bubbleText', 'bubbleMaxW',
    'petScale', 'bubbleScale', 'menuOpen', 'timeOrigin',
  ]);
  assert.equal(reply.layout.menuOpen, false);
  assert.equal(reply.layout.timeOrigin, performance.timeOrigin);
  assert.deepEqual(reply.layout.audio, { done: null, low: null, sound: true });
  assert.deepEqual(reply.layout.bubbleText, { main: '', sub: '' });
});

test('debug-trace replies with the ring and the forwarding state, then clears the ring when asked', () => {
  page.recordTrace('line', 'start', 'x', '已显示');
  page.setBlankFrames(2);
  ask({ type: 'debug-trace', clear: 1 });
  assert.equal(lastReply(a).trace.length, 1);
  assert.equal(lastReply(a).blankFrames, 2);
  assert.equal(lastReply(a).forwarding, false);
  page.setForwarding(true);
  ask({ type: 'debug-trace' });
  const { trace, blankFrames, forwarding } = lastReply(a);
  assert.deepEqual({ trace, blankFrames, forwarding }, { trace: [], blankFrames: 0, forwarding: true });
  page.setForwarding(false);
});

test('debug-settings: at once without set; 250 ms after a rejected set, unchanged', async () => {
  ask({ type: 'debug-settings' });
  assert.deepEqual(lastReply(a), { type: 'debug-info', settings: page.state.settings });
  page.commands.set('set_settings', () => {
    throw 'bad';
  });
  a.sent.length = 0;
  ask({ type: 'debug-settings', set: { bubble_ms: 9 } });
  await clock.advance(249);
  assert.equal(lastReply(a), undefined);
  await clock.advance(1);
  assert.equal(lastReply(a).settings.bubble_ms, 5000);
  page.commands.set('set_settings', () => null);
  ask({ type: 'debug-settings', set: { bubble_ms: 9 } });
  await clock.advance(250);
  assert.deepEqual(lastReply(a).settings, { bubble_ms: 9 });
  assert.equal(page.callsOf('applySettings').length, 1);
  page.commands.delete('set_settings');
});

test('debug-balance feeds an automatic answer and reports the watch', () => {
  ask({ type: 'debug-balance', amount: 3 });
  const reply = lastReply(a).balance;
  assert.deepEqual(Object.keys(reply), ['pending', 'playing', 'action', 'text', 'sub', 'state']);
  assert.equal(reply.playing, true);
  assert.equal(reply.text, '余额 ¥3 · A');
  assert.deepEqual(reply.state, { [A + '/']: { armed: false, secondArmed: true } });
  ask({ type: 'debug-reset-balance' });
  assert.deepEqual(lastReply(a), { type: 'debug-info', balance: { reset: true } });
  assert.equal(balance.snapshot().playing, false);
  assert.deepEqual(balance.snapshot().watches, {});
});

test('debug-shutdown: "shutdown" first, then the reply with the count', () => {
  ask({ type: 'debug-shutdown' });
  assert.deepEqual(b.messages, [{ type: 'shutdown' }, { type: 'debug-info', shutdown: { sent: 2 } }]);
});

test('native calls: open-settings answers url or error, hit and hitstate', async () => {
  page.commands.set('open_settings', () => 'vrek://localhost/settings.html');
  ask({ type: 'debug-open-settings' });
  await clock.advance(0);
  assert.deepEqual(lastReply(a), { type: 'debug-info', url: 'vrek://localhost/settings.html' });
  page.commands.set('open_settings', () => {
    throw 'no window';
  });
  ask({ type: 'debug-open-settings' });
  await clock.advance(0);
  assert.deepEqual(lastReply(a), { type: 'debug-info', error: 'no window' });
  ask({ type: 'debug-hit', force: 'yes' });
  ask({ type: 'debug-set-style' });
  const sent = page.callsOf('invoke').filter(([cmd]) => cmd === 'set_hit' || cmd === 'set_settings');
  assert.deepEqual(sent[0], ['set_hit', { force: true, rects: [] }]);
  assert.equal('bubble_style' in sent[1][1].settings, false);
  ask({ type: 'debug-geom' });
  await clock.advance(0);
  assert.deepEqual(lastReply(a).geom, { x: 10, y: 20, w: 300, h: 400, spriteW: 200, spriteH: 0 });
});

test('outside debug mode nothing answers', () => {
  page.setStartFacts({ debugMode: false });
  ask({ type: 'debug-layout' });
  ask({ type: 'debug-shutdown' });
  assert.deepEqual([a.sent, b.sent], [[], []]);
});
