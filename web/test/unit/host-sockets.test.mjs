// The host link's sockets: which endpoint addresses reach the engine, and how
// the ones that cannot connect are answered without it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createSocketMaker, RefusedSocket } from '../../src/pet/host/sockets.js';

// The engine's WebSocket class, recording what it was asked to open.
function fakeEngine() {
  const opened = [];
  class EngineSocket {
    constructor(url) {
      this.url = url;
      opened.push(url);
    }
  }
  return { EngineSocket, opened };
}

// Runs what the maker deferred, when the test says.
function deferQueue() {
  const queue = [];
  return { defer: (fn) => queue.push(fn), run: () => queue.splice(0).forEach((fn) => fn()) };
}

test('endpoint ports: which reach the engine, which are refused, which do not parse', () => {
  const cases = [
    { port: '0', outcome: 'refused' },
    { port: '1', outcome: 'engine' },
    { port: '8123', outcome: 'engine' },
    { port: '65535', outcome: 'engine' },
    { port: '65536', outcome: 'malformed' },
    { port: '70000', outcome: 'malformed' },
    { port: '18446744073709551615', outcome: 'malformed' },
  ];
  for (const { port, outcome } of cases) {
    const { EngineSocket, opened } = fakeEngine();
    const makeSocket = createSocketMaker(EngineSocket, () => {});
    const url = `ws://127.0.0.1:${port}`;
    let socket;
    let thrown;
    try {
      socket = makeSocket(url);
    } catch (error) {
      thrown = error;
    }
    const seen = thrown ? 'malformed' : socket instanceof RefusedSocket ? 'refused' : 'engine';
    assert.equal(seen, outcome, `port ${port}`);
    assert.deepEqual(opened, outcome === 'engine' ? [url] : [], `port ${port}: what the engine was asked`);
    if (thrown) assert.equal(thrown.name, 'SyntaxError', `port ${port}`);
  }
});

test('a refused socket fails later, with an error and then a close, and never opens', () => {
  const { EngineSocket } = fakeEngine();
  const queue = deferQueue();
  const socket = createSocketMaker(EngineSocket, queue.defer)('ws://127.0.0.1:0');
  const events = [];
  socket.onopen = () => events.push('open');
  socket.onerror = () => events.push('error');
  socket.onclose = (event) => events.push(`close ${event.code} ${socket.readyState}`);
  assert.throws(() => socket.send('{}'), { name: 'InvalidStateError' });
  assert.deepEqual(events, [], 'nothing happens while it is made');
  queue.run();
  assert.deepEqual(events, ['error', 'close 1006 3']);
  // What the link does after an error, and later by the tick: nothing more.
  socket.close();
  socket.send('{}');
  socket.fail();
  assert.deepEqual(events, ['error', 'close 1006 3']);
});

test('a refused socket closed before it fails still ends with its close event', () => {
  const queue = deferQueue();
  const socket = new RefusedSocket('ws://127.0.0.1:0/', queue.defer);
  const events = [];
  socket.onerror = () => events.push('error');
  socket.onclose = () => events.push('close');
  socket.close();
  assert.equal(socket.readyState, 2);
  queue.run();
  assert.deepEqual(events, ['error', 'close']);
});
