// Test harness of the host link and narration: fake clock and fake sockets,
// and the host link made over the fakes the test hands in.
import { createHostLink } from '../../../src/pet/host/connections.js';
import { routeHostMessages, wirePetPage } from '../../../src/pet/wire-page.js';

// A host link over the fake page, with the fakes of the parts its messages
// reach registered by the page's own routing.
export function makeHostLink({ page, parts }) {
  const link = createHostLink({
    state: page.state,
    invoke: page.invoke,
    makeSocket: (url) => new FakeSocket(url),
    petWindow: page.petWindow,
    display: page,
    bubble: page,
    trace: page,
  });
  routeHostMessages(link, parts);
  return link;
}

// The pet page as the page script wires it, over the fake page's leaves and
// fake sockets; `own` holds the leaves a test brings of its own.
export function wireFakePage(page, own = {}) {
  return wirePetPage({
    state: page.state,
    invoke: page.invoke,
    win: globalThis,
    elements: page.elements,
    petWindow: page.petWindow,
    storage: page.storage,
    makeSocket: (url) => new FakeSocket(url),
    player: page,
    bubble: page,
    lines: page,
    sounds: page,
    trace: { setForwarding: page.setForwarding, recordTrace: page.recordTrace, snapshot: page.snapshotTrace, clear: page.clearTrace },
    ...own,
  });
}

export const flush = () => new Promise((resolve) => setImmediate(resolve));

// A clock and timer queue that replace the page's setTimeout, its monotonic
// clock (performance.now) and its wall clock (Date.now). Both clocks move on
// together; stepWallClock sets the wall clock alone back or forward, as a
// user or a time service may.
export class FakeClock {
  constructor(start = 1_700_000_000_000) {
    this.now = start;
    this.wallShift = 0;
    this.timers = [];
    this.nextId = 1;
  }

  stepWallClock(ms) {
    this.wallShift += ms;
  }

  install() {
    globalThis.setTimeout = (fn, ms = 0, ...args) => {
      const id = this.nextId++;
      const delay = Math.max(0, Number(ms) || 0);
      this.timers.push({ id, due: this.now + delay, fn: () => fn(...args) });
      return id;
    };
    globalThis.clearTimeout = (id) => {
      this.timers = this.timers.filter((timer) => timer.id !== id);
    };
    Date.now = () => this.now + this.wallShift;
    globalThis.performance.now = () => this.now;
    return this;
  }

  get pending() {
    return this.timers.length;
  }

  async advanceTo(target) {
    await flush();
    for (;;) {
      let next = null;
      for (const timer of this.timers) if (timer.due <= target && (!next || timer.due < next.due)) next = timer;
      if (!next) break;
      this.timers = this.timers.filter((timer) => timer !== next);
      this.now = Math.max(this.now, next.due);
      next.fn();
      await flush();
    }
    this.now = Math.max(this.now, target);
    await flush();
  }

  advance(ms) {
    return this.advanceTo(this.now + ms);
  }
}

// A WebSocket stand-in; the test plays the host's side.
export class FakeSocket {
  static all = [];
  static attempted = [];
  // Called for each new socket: the host's answer (accept, refuse or nothing).
  static policy = null;

  static reset() {
    FakeSocket.all = [];
    FakeSocket.attempted = [];
    FakeSocket.policy = null;
  }

  static latest(url) {
    const href = new URL(url).href;
    return FakeSocket.all.findLast((socket) => socket.url === href);
  }

  constructor(url) {
    FakeSocket.attempted.push({ url, at: performance.now() });
    const parsed = new URL(url);
    if (parsed.protocol !== 'ws:' && parsed.protocol !== 'wss:') throw new SyntaxError('bad url');
    this.url = parsed.href;
    this.readyState = 0;
    this.sent = [];
    this.closeCalls = 0;
    this.holdClose = false;
    this.createdAt = performance.now();
    this.onopen = this.onmessage = this.onclose = this.onerror = null;
    FakeSocket.all.push(this);
    const policy = FakeSocket.policy;
    if (policy) queueMicrotask(() => policy(this));
  }

  send(data) {
    if (this.readyState === 0) throw new Error('InvalidStateError');
    if (this.readyState === 1) this.sent.push(data);
  }

  close() {
    this.closeCalls += 1;
    if (this.readyState >= 2) return;
    this.readyState = 2;
    if (!this.holdClose) queueMicrotask(() => this.finishClose());
  }

  finishClose() {
    if (this.readyState === 3) return;
    this.readyState = 3;
    this.onclose?.({});
  }

  get messages() {
    return this.sent.map((text) => JSON.parse(text));
  }

  // Host side.
  accept() {
    this.readyState = 1;
    this.onopen?.({});
  }

  deliver(data) {
    this.onmessage?.({ data: typeof data === 'string' || data instanceof ArrayBuffer ? data : JSON.stringify(data) });
  }

  refuse() {
    this.onerror?.({});
    this.finishClose();
  }

  drop() {
    this.finishClose();
  }
}
