// Host link: the message table in both directions, its conversions, and
// garbage from a host.
import { test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { makeHostLink, FakeClock, FakeSocket } from './host-support/harness.mjs';
import { createSending } from '../../src/pet/host/sending.js';
import { routeHostMessages } from '../../src/pet/wire-page.js';
import * as page from './host-support/fake-page.mjs';
import * as reached from './host-support/fake-parts.mjs';

const clock = new FakeClock().install();

const A = 'ws://127.0.0.1:9001';
const B = 'ws://127.0.0.1:9002';
let plugins = [{ pid: 1, url: A, label: 'L' }];
page.commands.set('list_plugins', () => plugins);
FakeSocket.policy = (socket) => socket.accept();
const link = makeHostLink({ page, parts: reached.parts });
link.startConnectionTick();
await clock.advance(0);
const host = FakeSocket.latest(A);

beforeEach(() => {
  reached.received.length = 0;
  page.clearCalls();
  page.setStartFacts({ debugMode: false });
  host.sent.length = 0;
});

test('task-complete: title, outcome, label and streak conversions', () => {
  const cases = [
    [{}, ['', 'success', 'L', 0]],
    [{ title: null, outcome: null, label: null, streak: null }, ['', 'success', 'L', 0]],
    [{ title: 'T', outcome: 'error', label: '', streak: '3' }, ['T', 'error', '', 3]],
    [{ title: 7, outcome: 'weird', label: 'X', streak: 'many' }, ['7', 'weird', 'X', 0]],
    [{ outcome: 'canceled', streak: 2 }, ['', 'canceled', 'L', 2]],
    [{ streak: [] }, ['', 'success', 'L', 0]],
  ];
  for (const [fields, expected] of cases) {
    host.deliver({ type: 'task-complete', ...fields });
    assert.deepEqual(reached.receivedOf('taskCompleted').at(-1), expected, JSON.stringify(fields));
  }
});

// A is the only connection here: the working aggregate is its own state.
test('working: active counts when true-like', () => {
  const cases = [
    [{ active: true }, true],
    [{ active: 'yes' }, true],
    [{ active: 0 }, false],
    [{ active: '' }, false],
    [{ active: null }, false],
    [{ active: 1 }, true],
    [{}, false],
  ];
  for (const [fields, expected] of cases) {
    host.deliver({ type: 'working', ...fields });
    assert.deepEqual(reached.receivedOf('setWorking').at(-1), [expected], JSON.stringify(fields));
  }
});

test('progress: text becomes text, kind and tool pass unchanged', () => {
  const kind = { odd: 1 };
  host.deliver({ type: 'progress' });
  host.deliver({ type: 'progress', text: null, kind: 'todo' });
  host.deliver({ type: 'progress', text: 12, kind, tool: false });
  host.deliver({ type: 'progress', text: 'reading', kind: 'tool', tool: 'grep' });
  assert.deepEqual(reached.receivedOf('handleProgress'), [
    ['', undefined, undefined],
    ['', 'todo', undefined],
    ['12', kind, false],
    ['reading', 'tool', 'grep'],
  ]);
});

test('balance and balance-error go to the balance watch with their connection', () => {
  host.deliver({ type: 'balance', amount: 3, currency: 'CNY', auto: true });
  host.deliver({ type: 'balance-error', reason: 'x' });
  assert.deepEqual(reached.receivedOf('handleBalance'), [
    [{ type: 'balance', amount: 3, currency: 'CNY', auto: true }, 'L'],
    [{ type: 'balance-error', reason: 'x' }, 'L'],
  ]);
});

test('web-url: only http and https addresses of at most 2048 code units are taken', () => {
  const longest = 'http://' + 'a'.repeat(2048 - 7);
  const cases = [
    ['http://', true],
    ['https://vrek.example/home', true],
    [longest, true],
    [longest + 'a', false],
    ['HTTPS://vrek.example', false],
    ['ftp://vrek.example', false],
    [42, false],
    [null, false],
  ];
  let accepted = '';
  for (const [url, ok] of cases) {
    host.deliver({ type: 'web-url', url });
    if (ok) accepted = url;
    assert.equal(page.state.host.webUrl, accepted, String(url).slice(0, 40));
  }
  assert.equal(reached.receivedOf('setHostWebUrlShown').length, 3);
});

test('reset-position reaches the placement\'s reset, which removes the stored position, then restores it', () => {
  host.deliver({ type: 'reset-position' });
  assert.deepEqual(reached.received, [['resetPosition']]);
});

test('a part or method a host message reaches that the wiring lacks fails the wiring, by its name', () => {
  const link = { onMessage() {} };
  const { placement, ...withoutPlacement } = reached.parts;
  assert.ok(placement);
  assert.throws(() => routeHostMessages(link, withoutPlacement), /'reset-position' reaches placement\.resetPosition/);
  const oneShort = { ...reached.parts, working: { setWorking() {} } };
  assert.throws(() => routeHostMessages(link, oneShort), /'progress' reaches working\.handleProgress/);
});

test('a message goes out with the fields written for its type alone; a type not written does not go out', () => {
  const socket = new FakeSocket(A);
  socket.accept();
  const reports = [];
  const faults = { report: (...args) => reports.push(args), unlessRefusal() {} };
  const connections = new Map([[A, { ws: socket, open: true }]]);
  const sending = createSending({ connections, bubble: page, trace: page, faults });
  assert.equal(sending.sendMessage(connections.get(A), { type: 'hello', version: '1', extra: 2 }), true);
  assert.equal(sending.sendToOpenConnections({ type: 'debug-info', layout: { a: 1 }, hit: null }), 1);
  assert.equal(sending.sendMessage(connections.get(A), { type: 'unwritten', version: '1' }), false);
  assert.deepEqual(socket.sent, ['{"type":"hello","version":"1"}', '{"type":"debug-info","layout":{"a":1},"hit":null}']);
  assert.deepEqual(reports, [
    ["fields not written for 'hello'", ['extra']],
    ['not a message to a host', 'unwritten'],
  ]);
});

test('garbage from a host is ignored and the connection keeps working', () => {
  const garbage = [
    '{not json',
    '',
    new ArrayBuffer(8),
    'null',
    '42',
    '[1,2]',
    '"text"',
    '{"no":"type"}',
    '{"type":5}',
    '{"type":"Task-Complete"}',
    '{"type":"unknown"}',
    '{"type":"debug-layout"}',
    '{"type":"debug-shutdown"}',
  ];
  for (const data of garbage) host.deliver(data);
  assert.deepEqual(reached.received, []);
  assert.deepEqual(host.sent, []);
  assert.equal(host.closeCalls, 0, 'the link kept the socket');
  assert.equal(link.openConnectionCount(), 1);
  host.deliver({ type: 'task-complete', title: 'after' });
  assert.equal(reached.receivedOf('taskCompleted').length, 1);
});

test('debug requests reach the debug channel only in debug mode', () => {
  host.deliver({ type: 'debug-layout' });
  page.setStartFacts({ debugMode: true });
  host.deliver({ type: 'debug-layout' });
  assert.deepEqual(reached.receivedOf('handleDebugRequest'), [[{ type: 'debug-layout' }, 'L']]);
});

test('host texts are bounded to 200 characters at a character boundary, ending in "…"', () => {
  const huge = '题'.repeat(200000);
  host.deliver({ type: 'task-complete', title: huge, label: '😀'.repeat(201) });
  const [title, , label] = reached.receivedOf('taskCompleted').at(-1);
  assert.equal(title, '题'.repeat(200) + '…');
  assert.equal(label, '😀'.repeat(200) + '…', 'no surrogate pair is split');
  host.deliver({ type: 'progress', text: 'x'.repeat(201), tool: 't'.repeat(201), kind: 'tool' });
  assert.deepEqual(reached.receivedOf('handleProgress').at(-1), ['x'.repeat(200) + '…', 'tool', 't'.repeat(200) + '…']);
  host.deliver({ type: 'balance', amount: '9'.repeat(5000), currency: 'C'.repeat(201) });
  const [balance] = reached.receivedOf('handleBalance').at(-1);
  assert.deepEqual([balance.amount, balance.currency], ['9'.repeat(200) + '…', 'C'.repeat(200) + '…']);
  host.deliver({ type: 'balance-error', reason: 'r'.repeat(201) });
  assert.equal(reached.receivedOf('handleBalance').at(-1)[0].reason, 'r'.repeat(200) + '…');
  host.deliver({ type: 'balance', amount: 12.5, currency: 'CNY' });
  assert.deepEqual(reached.receivedOf('handleBalance').at(-1)[0].amount, 12.5, 'numbers stay numbers');
  const realistic = 'Refactor the payment service to support multi-currency settlement and add retries';
  host.deliver({ type: 'task-complete', title: realistic });
  assert.equal(reached.receivedOf('taskCompleted').at(-1)[0], realistic, 'a realistic title stays whole');
  host.deliver({ type: 'task-complete', title: '刚好'.repeat(100) });
  assert.equal(reached.receivedOf('taskCompleted').at(-1)[0], '刚好'.repeat(100), 'a text at the bound stays whole');
});

test('host values of any other type are bounded too before they become text; small ones convert as before', () => {
  // About 400 KB as JSON, well under the message bound.
  const huge = Array.from({ length: 200000 }, (_, i) => i % 10);
  const hugeText = String(huge).slice(0, 200) + '…';
  const hugeObject = Object.fromEntries(Array.from({ length: 20000 }, (_, i) => [`k${i}`, i]));
  const bounded = (value) => typeof value === 'string' && [...value].length <= 201;
  const before = page.state.host.webUrl;

  // No huge value is turned into text whole: String() of an array joins it.
  const join = Array.prototype.join;
  let longestJoined = 0;
  Array.prototype.join = function (...args) {
    longestJoined = Math.max(longestJoined, this.length);
    return join.apply(this, args);
  };
  try {
    // One huge value a message, to stay under the message bound.
    host.deliver({ type: 'task-complete', title: huge, label: hugeObject });
    host.deliver({ type: 'task-complete', outcome: huge, label: 'L' });
    host.deliver({ type: 'progress', text: huge, tool: hugeObject });
    host.deliver({ type: 'progress', kind: huge });
    for (const [type, key] of [['balance', 'amount'], ['balance', 'currency'], ['balance-error', 'reason']]) {
      for (const value of [huge, hugeObject]) host.deliver({ type, [key]: value });
    }
    host.deliver({ type: 'web-url', url: ['http://x', ...huge] });
  } finally {
    Array.prototype.join = join;
  }
  assert.ok(longestJoined < 1000, `an array of ${longestJoined} joined`);
  assert.deepEqual(reached.receivedOf('taskCompleted'), [
    [hugeText, 'success', '[object Object]', 0],
    ['', hugeText, 'L', 0],
  ]);
  assert.deepEqual(reached.receivedOf('handleProgress'), [
    [hugeText, undefined, '[object Object]'],
    ['', hugeText, undefined],
  ]);
  const balanceValues = reached.receivedOf('handleBalance').map(([message]) => message.amount ?? message.currency ?? message.reason);
  assert.equal(balanceValues.length, 6);
  assert.ok(balanceValues.every(bounded), 'amount, currency and reason');
  assert.equal(page.state.host.webUrl, before, 'a huge address is refused');

  // Small values keep their conversions: read as text, or passed on as they are.
  host.deliver({ type: 'task-complete', title: [1, 2], label: [3] });
  assert.deepEqual(reached.receivedOf('taskCompleted').at(-1), ['1,2', 'success', '3', 0]);
  host.deliver({ type: 'progress', text: [1, [2]], kind: [1], tool: { a: 1 } });
  assert.deepEqual(reached.receivedOf('handleProgress').at(-1), ['1,2', [1], { a: 1 }]);
  host.deliver({ type: 'balance', amount: [5], currency: ['CNY'] });
  assert.deepEqual(reached.receivedOf('handleBalance').at(-1)[0], { type: 'balance', amount: [5], currency: ['CNY'] });
  host.deliver({ type: 'web-url', url: ['http://small'] });
  assert.equal(page.state.host.webUrl, 'http://small');
});

test('a host message over 1 MiB is dropped before it is parsed, with a trace entry', () => {
  const before = reached.receivedOf('taskCompleted').length;
  host.deliver(JSON.stringify({ type: 'task-complete', title: 'x'.repeat(1024 * 1024) }));
  // Under a million code units but over 1 MiB as UTF-8.
  host.deliver(JSON.stringify({ type: 'task-complete', title: '题'.repeat(400000) }));
  assert.equal(reached.receivedOf('taskCompleted').length, before);
  assert.deepEqual(page.traces('message'), [
    ['', '', '消息超过 1 MiB，丢弃'],
    ['', '', '消息超过 1 MiB，丢弃'],
  ]);
  host.deliver({ type: 'task-complete', title: '题'.repeat(300000) });
  assert.equal(reached.receivedOf('taskCompleted').length, before + 1, 'just under the limit is read');
});

test('a host message nested deeper than 32 levels is dropped before it is parsed, with a trace entry', () => {
  const before = reached.receivedOf('taskCompleted').length;
  const nested = (levels) => '['.repeat(levels) + ']'.repeat(levels);
  host.deliver(`{"type":"task-complete","title":"t","extra":${nested(100000)}}`);
  host.deliver(`{"type":"task-complete","title":"t","extra":${nested(32)}}`);
  assert.deepEqual(page.traces('message').at(-1), ['', '', '消息嵌套超过 32 层，丢弃']);
  // Brackets inside texts, escaped quotes included, are not levels.
  host.deliver(JSON.stringify({ type: 'task-complete', title: `\\"${'['.repeat(40)}` }));
  host.deliver(`{"type":"task-complete","title":"t","extra":${nested(31)}}`);
  assert.equal(reached.receivedOf('taskCompleted').length, before + 2);
});

// Last: the link ends here, so the tests before it have an open connection.
test('requestHostShutdown: one "shutdown" per open connection, else a bubble', async () => {
  assert.equal(link.requestHostShutdown(), 1);
  assert.deepEqual(host.sent, ['{"type":"shutdown"}']);
  assert.deepEqual(page.traces('shutdown'), [['', '', '已发往 1 条连接']]);

  plugins = [plugins[0], { pid: 2, url: B, label: '' }];
  await clock.advance(1500);
  host.sent.length = 0;
  assert.equal(link.requestHostShutdown(), 2);
  assert.deepEqual(FakeSocket.latest(B).messages.at(-1), { type: 'shutdown' });
  assert.equal(page.traces('shutdown').at(-1)[2], '已发往 2 条连接');

  // The list empties: the next tick closes every connection and the pet.
  plugins = [];
  await clock.advance(1500);
  assert.equal(page.callsOf('closeWindow').length, 1);
  page.clearCalls();
  assert.equal(link.requestHostShutdown(), 0);
  assert.deepEqual(page.traces('shutdown'), [['', '', '无可用连接']]);
  assert.deepEqual(page.callsOf('showBubble'), [['桌宠未连接 VREK', 3000, undefined]]);
});
