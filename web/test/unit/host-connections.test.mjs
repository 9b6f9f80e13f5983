// Host link: endpoint list, tick, back-off, self-close and the connections it
// keeps, against fake sockets, a fake clock and a fake bridge.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { makeHostLink, FakeClock, FakeSocket } from './host-support/harness.mjs';
import { MAX_CONNECTING } from '../../src/pet/host/connections.js';
import * as page from './host-support/fake-page.mjs';
import * as reached from './host-support/fake-parts.mjs';
import { VERSION } from '../project-version.mjs';

const clock = new FakeClock().install();

const A = 'ws://127.0.0.1:9001';
const B = 'ws://127.0.0.1:9002';
let plugins = [];
let current = null;

// A fresh host link, started at time 0 of the fake clock's current second.
// The previous one is left with no host and no timer: it does nothing more.
async function startLink({ list = [], extra = '', policy = null } = {}) {
  plugins = [];
  for (const socket of FakeSocket.all) socket.drop();
  await clock.advance(0);
  clock.timers = [];
  FakeSocket.reset();
  FakeSocket.policy = policy;
  page.clearCalls();
  reached.received.length = 0;
  plugins = list;
  page.commands.set('list_plugins', () => plugins);
  page.setStartFacts({ extraWsUrl: extra, debugMode: false, appVersion: VERSION });
  const t0 = clock.now;
  current = makeHostLink({ page, parts: reached.parts });
  current.startConnectionTick();
  await clock.advance(0);
  return { link: current, t0 };
}

const plugin = (url, label = '') => ({ pid: 1, url, label });
const accept = (socket) => socket.accept();
const closedAt = (t0) => page.callsOf('closeWindow').length && clock.now - t0;
// The label a completion from this endpoint's host carries when it names none.
function labelOf(url) {
  FakeSocket.latest(url).deliver({ type: 'task-complete' });
  return reached.receivedOf('taskCompleted').at(-1)[2];
}

test('a host that is down is retried after 1500, 3000, 6000 and then every 12000 ms', async () => {
  const t0 = clock.now;
  await startLink({
    list: [plugin(A, 'a'), plugin(B, 'b')],
    policy: (socket) => {
      if (socket.url.startsWith(B) || Date.now() - t0 >= 60000) socket.accept();
      else socket.refuse();
    },
  });
  await clock.advanceTo(t0 + 75000);
  assert.equal(clock.now - t0, 75000, 'the link started at t0');
  const attempts = FakeSocket.all.filter((s) => s.url.startsWith(A)).map((s) => s.createdAt - t0);
  assert.deepEqual(attempts, [0, 1500, 4500, 10500, 22500, 34500, 46500, 58500, 70500]);
  assert.deepEqual(FakeSocket.latest(A).messages, [{ type: 'hello', version: VERSION }]);
  assert.equal(current.openConnectionCount(), 2, 'A is open beside B');
  // Each failed attempt handed the working aggregate on.
  assert.equal(reached.receivedOf('setWorking').length, 8);
  assert.equal(page.callsOf('closeWindow').length, 0, 'the open endpoint B keeps the pet alive');
});

test('without any host the pet closes at the first tick 30 s after the start', async () => {
  const { t0 } = await startLink();
  assert.equal(page.state.host.disconnected, true);
  assert.equal(page.callsOf('refreshIdleStill').length, 1);
  await clock.advanceTo(t0 + 29999);
  assert.equal(page.callsOf('closeWindow').length, 0);
  await clock.advanceTo(t0 + 30000);
  assert.equal(closedAt(t0), 30000);
  assert.equal(noHostNotes(), 1);
  assert.equal(clock.pending, 0, 'no tick is armed after the self-close');
});

// The native side writes the line on standard error; after a connection her
// going has its reason in the host, and nothing is said.
const noHostNotes = () => page.callsOf('invoke').filter(([cmd]) => cmd === 'note_no_host').length;

test('a self-close with no host ever connected notes it once, before the close; after a connection it does not', async () => {
  const order = () => page.calls.map(([name, cmd]) => (name === 'invoke' ? cmd : name)).filter((n) => n === 'note_no_host' || n === 'closeWindow');
  let { t0 } = await startLink({ list: [plugin(A)], policy: (socket) => socket.refuse() });
  await clock.advanceTo(t0 + 30000);
  assert.equal(closedAt(t0), 30000, 'a listed host that never answers');
  assert.deepEqual(order(), ['note_no_host', 'closeWindow']);

  ({ t0 } = await startLink({ list: [plugin(A)], policy: accept }));
  await clock.advanceTo(t0 + 3000);
  FakeSocket.latest(A).drop();
  FakeSocket.policy = (socket) => socket.refuse();
  await clock.advanceTo(t0 + 33000);
  assert.equal(closedAt(t0), 33000, 'closed 30 s after the last open tick');
  assert.equal(noHostNotes(), 0);

  ({ t0 } = await startLink({ list: [plugin(A)], policy: accept }));
  await clock.advanceTo(t0 + 3000);
  plugins = [];
  await clock.advanceTo(t0 + 4500);
  assert.equal(closedAt(t0), 4500, 'the host withdrew its endpoint');
  assert.equal(noHostNotes(), 0);
});

test('a host that goes away while listed: back-off, then close 30 s after the last open tick', async () => {
  let up = true;
  const { t0 } = await startLink({
    list: [plugin(A)],
    policy: (socket) => (up ? socket.accept() : socket.refuse()),
  });
  await clock.advanceTo(t0 + 10000);
  up = false;
  FakeSocket.latest(A).drop();
  await clock.advanceTo(t0 + 38999);
  assert.equal(page.callsOf('closeWindow').length, 0);
  await clock.advanceTo(t0 + 39000);
  assert.equal(closedAt(t0), 39000, 'the last tick with an open connection was at 9000');
  assert.equal(current.openConnectionCount(), 0);
  assert.ok(FakeSocket.all.every((s) => s.readyState === 3), 'no socket is left behind');
});

test('an empty list after a connection was open closes every socket and the pet at the next tick', async () => {
  const { t0 } = await startLink({ list: [plugin(A)], policy: accept });
  await clock.advanceTo(t0 + 3000);
  const socket = FakeSocket.latest(A);
  plugins = [];
  await clock.advanceTo(t0 + 4500);
  assert.equal(closedAt(t0), 4500);
  assert.equal(socket.readyState, 3);
  assert.equal(current.openConnectionCount(), 0);
  assert.equal(clock.pending, 0);
});

test('with the extra endpoint the list is never empty: only the 30 s rule closes', async () => {
  let up = true;
  const { t0 } = await startLink({
    list: [plugin(A)],
    extra: B,
    policy: (socket) => (up && socket.url.startsWith(A) ? socket.accept() : socket.refuse()),
  });
  await clock.advanceTo(t0 + 3000);
  plugins = [];
  up = false;
  await clock.advanceTo(t0 + 4500);
  assert.equal(page.callsOf('closeWindow').length, 0);
  await clock.advanceTo(t0 + 33000);
  assert.equal(closedAt(t0), 33000, 'last open tick 3000 + 30000');
});

test('one connection per URL; the later descriptor labels it, an empty label never replaces one', async () => {
  const { t0 } = await startLink({
    list: [plugin(A, 'first'), plugin(A, 'second'), plugin(B, 'desc')],
    extra: B,
    policy: accept,
  });
  assert.equal(FakeSocket.all.length, 2);
  assert.equal(labelOf(A), 'second');
  assert.equal(labelOf(B), 'desc', 'the extra endpoint keeps the descriptor label');
  plugins = [plugin(A, '')];
  await clock.advanceTo(t0 + 1500);
  assert.equal(labelOf(A), 'second');
  plugins = [plugin(A, 'third')];
  await clock.advanceTo(t0 + 3000);
  assert.equal(labelOf(A), 'third');
  assert.equal(FakeSocket.all.length, 2);
});

test('a late close event of a dropped socket leaves the newer connection in place', async () => {
  const { t0 } = await startLink({ list: [plugin(A)], policy: accept });
  await clock.advanceTo(t0 + 1500);
  const old = FakeSocket.latest(A);
  old.holdClose = true;
  plugins = [plugin(B)];
  await clock.advanceTo(t0 + 3000);
  assert.equal(old.closeCalls, 1);
  assert.equal(current.openConnectionCount(), 1, 'the tick drops A at once, before its close event');
  plugins = [plugin(A), plugin(B)];
  await clock.advanceTo(t0 + 4500);
  const fresh = FakeSocket.latest(A);
  assert.notEqual(fresh, old);
  const before = reached.receivedOf('setWorking').length;
  old.finishClose();
  assert.equal(reached.receivedOf('setWorking').length, before + 1);
  assert.equal(current.requestHostShutdown(), 2);
  assert.deepEqual(fresh.messages.at(-1), { type: 'shutdown' }, 'the newer socket is still the one for A');
});

test('hello carries the version; bye closes and the pet reconnects 1500 ms later', async () => {
  const { t0 } = await startLink({ list: [plugin(A)], policy: accept });
  const socket = FakeSocket.latest(A);
  assert.deepEqual(socket.sent, [JSON.stringify({ type: 'hello', version: VERSION })]);
  // The first tick found no open connection; the open event then ended that.
  assert.equal(page.callsOf('refreshIdleStill').length, 2);
  assert.equal(page.state.host.disconnected, false);
  assert.equal(current.openConnectionCount(), 1);
  await clock.advanceTo(t0 + 2000);
  socket.deliver({ type: 'bye' });
  await clock.advance(0);
  assert.equal(socket.readyState, 3);
  assert.equal(current.openConnectionCount(), 0);
  await clock.advanceTo(t0 + 3000);
  assert.equal(FakeSocket.all.length, 1, 'the tick at 3000 is inside the back-off');
  await clock.advanceTo(t0 + 4500);
  assert.equal(FakeSocket.all.length, 2);
  assert.equal(page.state.host.disconnected, false);
});

test('working aggregate: the pet works while any connection reports working', async () => {
  const { t0 } = await startLink({ list: [plugin(A), plugin(B)], policy: accept });
  await clock.advanceTo(t0 + 100);
  FakeSocket.latest(A).deliver({ type: 'working', active: true });
  FakeSocket.latest(B).deliver({ type: 'working', active: true });
  FakeSocket.latest(A).drop();
  const afterClose = reached.receivedOf('setWorking').at(-1);
  FakeSocket.latest(B).deliver({ type: 'working', active: false });
  assert.deepEqual(reached.receivedOf('setWorking'), [[true], [true], [true], [false]]);
  assert.deepEqual(afterClose, [true]);
});

test('a malformed URL is tried at every tick without back-off and never kept', async () => {
  const { t0 } = await startLink({ list: [plugin('not a url'), plugin(A)], policy: accept });
  await clock.advanceTo(t0 + 4500);
  const bad = FakeSocket.attempted.filter((a) => a.url === 'not a url').map((a) => a.at - t0);
  assert.deepEqual(bad, [0, 1500, 3000, 4500]);
  assert.deepEqual(FakeSocket.all.map((s) => s.url), [A + '/'], 'A was opened once, alone');
  assert.equal(current.openConnectionCount(), 1);
});

test('a rejected list_plugins counts as an empty list', async () => {
  const { t0 } = await startLink({ list: [plugin(A)], policy: accept });
  page.commands.set('list_plugins', () => {
    throw 'boom';
  });
  await clock.advanceTo(t0 + 1500);
  assert.equal(closedAt(t0), 1500);
});

test('the tick starts once however often it is asked to', async () => {
  const { t0 } = await startLink({ list: [plugin(A)] });
  current.startConnectionTick();
  current.startConnectionTick();
  await clock.advanceTo(t0 + 1500);
  assert.equal(page.callsOf('invoke').filter(([cmd]) => cmd === 'list_plugins').length, 2);
});

test('a handshake that never completes is closed after 10 s and counts as a failed attempt', async () => {
  const t0 = clock.now;
  await startLink({ list: [plugin(A, 'a')], policy: () => {} }); // the host never answers
  await clock.advanceTo(t0 + 9999);
  assert.equal(FakeSocket.all.length, 1);
  assert.equal(FakeSocket.all[0].closeCalls, 0);
  await clock.advanceTo(t0 + 10000);
  assert.equal(FakeSocket.all[0].closeCalls, 1, 'closed at 10 s');
  assert.equal(FakeSocket.all[0].readyState, 3);
  // A is dropped with its socket: the next try, after the back-off of a failed
  // attempt, comes 1500 ms later, at a tick.
  await clock.advanceTo(t0 + 13500);
  assert.deepEqual(
    FakeSocket.all.map((s) => s.createdAt - t0),
    [0, 12000],
  );
});

test('a socket that never reports a close fails at its handshake time-out and is retried through back-off', async () => {
  // The engine refuses the socket without ever closing it: close() does
  // nothing that the link hears of, unless the test lets the close out late.
  const t0 = clock.now;
  await startLink({
    list: [plugin(A, 'a')],
    policy: (socket) => {
      if (FakeSocket.all.length >= 3) socket.accept();
      else socket.holdClose = true;
    },
  });
  await clock.advanceTo(t0 + 10000);
  assert.equal(FakeSocket.all[0].closeCalls, 1, 'closed at its time-out');
  await clock.advanceTo(t0 + 11000);
  FakeSocket.all[0].finishClose(); // its late close counts for nothing more
  await clock.advanceTo(t0 + 30000);
  // Failed at 10000 (retry at 11500: tick 12000), failed at 22000 (retry
  // 3000 later: tick 25500), then open.
  assert.deepEqual(
    FakeSocket.all.map((s) => s.createdAt - t0),
    [0, 12000, 25500],
  );
  assert.equal(current.openConnectionCount(), 1);
  assert.equal(labelOf(A), 'a');
  assert.equal(page.callsOf('closeWindow').length, 0);
});

// The wall clock set back an hour or on ten minutes moves no decision of the
// link: it keeps time with a clock that does not jump.
for (const step of [-3600000, 600000]) {
  test(`a wall clock stepped by ${step / 60000} min moves neither a retry nor the 30 s rule`, async () => {
    // Backing off from a host restart on the same port.
    let up = true;
    let { t0 } = await startLink({ list: [plugin(A)], policy: (socket) => (up ? socket.accept() : socket.refuse()) });
    await clock.advanceTo(t0 + 3000);
    up = false;
    FakeSocket.latest(A).drop(); // at 3000: retry 1500 ms later
    clock.stepWallClock(step);
    up = true;
    await clock.advanceTo(t0 + 4500);
    assert.equal(FakeSocket.latest(A).createdAt - t0, 4500, 'reconnected at the first tick after the back-off');
    assert.equal(current.openConnectionCount(), 1);

    // Alone from the start: 3 s in, the wall clock jumps.
    ({ t0 } = await startLink());
    await clock.advanceTo(t0 + 3000);
    clock.stepWallClock(step);
    await clock.advanceTo(t0 + 29999);
    assert.equal(page.callsOf('closeWindow').length, 0, 'still there before 30 s');
    await clock.advanceTo(t0 + 30000);
    assert.equal(closedAt(t0), 30000);
  });
}

test('with a crowd of endpoints at most 32 attempts are in flight, and each endpoint is tried in its turn', async () => {
  // 60 endpoints that never answer, 20 refused and 20 live ones, mixed; two
  // malformed ones take no turn.
  const kinds = ['silent', 'silent', 'silent', 'refused', 'live'];
  const crowd = Array.from({ length: 100 }, (_, i) => ({ url: `ws://127.0.0.1:${10000 + i}`, kind: kinds[(i * 3) % 5] }));
  const kindOf = new Map(crowd.map(({ url, kind }) => [new URL(url).href, kind]));
  let inFlight = 0;
  let mostInFlight = 0;
  const { t0 } = await startLink({
    list: [plugin('ws://[bad'), ...crowd.map(({ url }) => plugin(url)), plugin('http://127.0.0.1:1/')],
    policy: (socket) => {
      inFlight += 1;
      mostInFlight = Math.max(mostInFlight, inFlight);
      const settle = (fn) => {
        inFlight -= 1;
        fn();
      };
      if (kindOf.get(socket.url) === 'live') settle(() => socket.accept());
      else if (kindOf.get(socket.url) === 'refused') settle(() => socket.refuse());
      else {
        const close = socket.close.bind(socket);
        socket.close = () => {
          if (socket.readyState === 0) inFlight -= 1;
          close();
        };
      }
    },
  });
  assert.equal(FakeSocket.all.length, MAX_CONNECTING, 'the first tick fills the attempts in flight');
  const live = crowd.filter(({ kind }) => kind === 'live').map(({ url }) => new URL(url).href);
  const reachedAt = new Map();
  for (let t = 0; t <= 120000 && reachedAt.size < live.length; t += 500) {
    await clock.advanceTo(t0 + t);
    for (const url of live) if (!reachedAt.has(url) && FakeSocket.latest(url)?.readyState === 1) reachedAt.set(url, t);
  }
  assert.equal(reachedAt.size, live.length, 'every live host is reached');
  assert.equal(mostInFlight, MAX_CONNECTING, 'never more attempts in flight than the cap');
  // Every endpoint was tried before any was tried a third time.
  const tries = new Map();
  for (const socket of FakeSocket.all) {
    const count = (tries.get(socket.url) ?? 0) + 1;
    if (count >= 3) break;
    tries.set(socket.url, count);
  }
  for (const { url } of crowd) assert.ok(tries.has(new URL(url).href), `${url} had its turn`);
  // Each endpoint's own back-off still holds: a silent one fails after its
  // 10 s handshake and waits 1500 ms before it is tried again.
  const silent = new URL(crowd.find(({ kind }) => kind === 'silent').url).href;
  const [first, second] = FakeSocket.all.filter((a) => a.url === silent).map((a) => a.createdAt - t0);
  assert.ok(second - first >= 11500, `tried at ${first} and ${second} ms`);
});
