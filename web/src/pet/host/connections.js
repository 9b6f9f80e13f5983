// Host link: one WebSocket to every endpoint the host announces, reconnects
// with back-off, hands each message a host sends to the part its row in the
// host message table reaches, and closes the pet when no host is left.
import { capText } from '../../shared/values.js';
import { createFaultReport } from '../../shared/fault-report.js';
import { hostTextMaxChars, parseHostMessage, readHostMessage } from './messages.js';
import { createSending } from './sending.js';

const TICK_MS = 1500;
const BACKOFF_BASE_MS = 1500;
const MAX_COUNTED_FAILURES = 4;
const ALONE_LIMIT_MS = 30000;
// A handshake that has not completed by then counts as a failed attempt.
const CONNECT_TIMEOUT_MS = 10000;

class HostConnection {
  constructor(ws, label) {
    this.ws = ws;
    this.label = label;
    this.open = false;
    this.working = false;
    // Set once its attempt has been counted, by its close event or by its
    // handshake time-out, whichever comes first.
    this.ended = false;
  }
}

// Attempts in flight at once. The engine refuses sockets beyond a quota of
// its own, and a crowd of endpoints all tried at every tick would lose some
// live hosts to that quota for good; the endpoints that are due wait their
// turn instead.
export const MAX_CONNECTING = 32;

// The endpoints that are due, in the order they get the free attempts: the
// one whose last attempt is oldest first (never tried before all), in list
// order among equals, so that each endpoint is tried in its turn however many
// are listed.
export function inTurn(due, lastAttempt) {
  const turn = (url) => lastAttempt.get(url) ?? -1;
  return [...due].sort(([a], [b]) => turn(a) - turn(b));
}

/**
 * @typedef {object} HostLinkParts
 * @property {PageState} state
 * @property {Invoke} invoke
 * @property {Timers} [timers]
 * @property {() => number} [now]
 * @property {MakeSocket} makeSocket
 * @property {PetWindow} petWindow
 * @property {Display} display
 * @property {Bubble} bubble
 * @property {Trace} trace
 * @property {FaultReport} [faults]
 */

// state: the page state (extraWsUrl, appVersion, debugMode; writes host);
// invoke: the bridge; timers: setTimeout, clearTimeout; now(): a monotonic
// clock in ms, read for every elapsed time (a wall clock that is set back or
// forward must move no retry or self-close);
// makeSocket(url): a WebSocket; petWindow: close(); display:
// refreshIdleStill(); bubble: showBubble(); trace: recordTrace(); faults:
// the fault report.
//
// A handler is registered with onMessage(type, handler) and called with what
// the link read from a message of the type (hostMessages writes each
// message's fields and what they are read as); 'working' is handed again
// after a close.
/** @param {HostLinkParts} parts */
export function createHostLink({
  state,
  invoke,
  timers = globalThis,
  now: clock = () => globalThis.performance.now(),
  makeSocket,
  petWindow,
  display,
  bubble,
  trace,
  faults = createFaultReport(),
}) {
  // Endpoint URL → HostConnection, in insertion order.
  const connections = new Map();
  const nextConnectAt = new Map();
  const failureCounts = new Map();
  // Endpoint URL → the number of its latest attempt, for the turns.
  const lastAttempt = new Map();
  let attempts = 0;
  // Message type → the handler registered for it.
  const handlers = new Map();
  let shuttingDown = false;
  let disconnected = false;
  let hasEverConnected = false;
  let lastOpenAt = clock();
  let tickTimer = null;
  let tickStarted = false;
  const { sendMessage, sendToOpenConnections, requestHostShutdown } = createSending({
    connections,
    bubble,
    trace,
    faults,
  });

  function closeQuietly(ws) {
    try {
      ws.close();
    } catch (err) {
      // A socket that cannot be closed is gone already.
      faults.unlessRefusal('socket not closed', err);
    }
  }

  // Calls into other parts of the page must not stop the tick or a socket
  // handler from finishing its own bookkeeping.
  function guarded(fn) {
    try {
      return fn();
    } catch (err) {
      faults.report('host link handler failed', err);
      return undefined;
    }
  }

  function onMessage(type, handler) {
    handlers.set(type, handler);
  }

  function deliver(type, ...args) {
    const handler = handlers.get(type);
    if (handler) handler(...args);
  }

  // The display reads it from the page state; the idle still follows it.
  function setDisconnected(value) {
    disconnected = value;
    state.host.disconnected = value;
    refreshIdleStill();
  }

  function openConnectionCount() {
    let count = 0;
    for (const record of connections.values()) if (record.open) count += 1;
    return count;
  }

  function connectingCount() {
    let count = 0;
    for (const record of connections.values()) if (!record.open) count += 1;
    return count;
  }

  function firstOpenConnection() {
    for (const record of connections.values()) if (record.open) return record;
    return null;
  }

  function anyConnectionWorking() {
    for (const record of connections.values()) if (record.working) return true;
    return false;
  }

  function refreshIdleStill() {
    guarded(() => display.refreshIdleStill());
  }

  async function readEndpoints() {
    const endpoints = new Map();
    let plugins;
    try {
      plugins = await invoke('list_plugins');
    } catch (err) {
      faults.unlessRefusal('endpoints not listed', err);
      plugins = [];
    }
    if (Array.isArray(plugins)) {
      for (const plugin of plugins) {
        if (typeof plugin?.url !== 'string') continue;
        endpoints.set(plugin.url, typeof plugin.label === 'string' ? capText(plugin.label, hostTextMaxChars) : '');
      }
    }
    if (state.extraWsUrl && !endpoints.has(state.extraWsUrl)) endpoints.set(state.extraWsUrl, '');
    return endpoints;
  }

  // Called once by the page start, after the settings and InitInfo were read.
  function startConnectionTick() {
    if (tickStarted) return;
    tickStarted = true;
    connectionTick();
  }

  async function connectionTick() {
    tickTimer = null;
    if (shuttingDown) return;
    const endpoints = await readEndpoints();
    if (shuttingDown) return;

    for (const [url, record] of [...connections]) {
      if (endpoints.has(url)) continue;
      closeQuietly(record.ws);
      connections.delete(url);
    }

    const now = clock();
    const due = [];
    for (const [url, label] of endpoints) {
      const record = connections.get(url);
      if (record) {
        if (label) record.label = label;
        continue;
      }
      if ((nextConnectAt.get(url) ?? -Infinity) > now) continue;
      due.push([url, label]);
    }
    let room = MAX_CONNECTING - connectingCount();
    for (const [url, label] of inTurn(due, lastAttempt)) {
      if (room <= 0) break;
      if (openConnection(url, label)) room -= 1;
    }

    if (openConnectionCount() > 0) {
      lastOpenAt = now;
    } else {
      if (endpoints.size === 0 && hasEverConnected) {
        selfClose();
        return;
      }
      if (!disconnected) setDisconnected(true);
      if (now - lastOpenAt >= ALONE_LIMIT_MS) {
        // Started with no VREK running, she would vanish without a word:
        // the native side says why on standard error.
        if (!hasEverConnected) invoke('note_no_host').catch(faults.ignoreRefusal('no-host note not written'));
        selfClose();
        return;
      }
    }
    tickTimer = timers.setTimeout(connectionTick, TICK_MS);
  }

  // Whether a socket was made and recorded.
  function openConnection(url, label) {
    let ws;
    try {
      ws = makeSocket(url);
    } catch (err) {
      // Malformed URL: the next tick tries again, without back-off.
      faults.unlessRefusal('socket not made', err);
      return false;
    }
    const record = new HostConnection(ws, label);
    connections.set(url, record);
    attempts += 1;
    lastAttempt.set(url, attempts);
    // A host that never completes the handshake would keep its socket
    // waiting for ever, and a socket the engine refused to make never reports
    // a close at all: the attempt fails here, and the late close, if any,
    // counts for nothing.
    const handshake = timers.setTimeout(() => {
      if (record.open || record.ended) return;
      closeQuietly(ws);
      onClose(url, record);
    }, CONNECT_TIMEOUT_MS);
    ws.onopen = () => {
      timers.clearTimeout(handshake);
      if (!record.ended) onOpen(url, record);
    };
    ws.onmessage = (event) => onSocketMessage(record, event);
    ws.onclose = () => {
      timers.clearTimeout(handshake);
      onClose(url, record);
    };
    ws.onerror = () => closeQuietly(ws);
    return true;
  }

  function onOpen(url, record) {
    record.open = true;
    hasEverConnected = true;
    nextConnectAt.delete(url);
    failureCounts.delete(url);
    sendMessage(record, { type: 'hello', version: state.appVersion });
    setDisconnected(false);
  }

  function onSocketMessage(record, event) {
    const message = parseHostMessage(event.data, trace, faults);
    if (message) guarded(() => readHostMessage(message, record, reading));
  }

  function onClose(url, record) {
    if (record.ended) return;
    record.ended = true;
    // A socket dropped by the tick may report its close after a newer
    // connection to the same URL was recorded; that one stays.
    if (connections.get(url) === record) connections.delete(url);
    guarded(() => deliver('working', anyConnectionWorking()));
    const failures = Math.min(MAX_COUNTED_FAILURES, (failureCounts.get(url) ?? 0) + 1);
    failureCounts.set(url, failures);
    nextConnectAt.set(url, clock() + BACKOFF_BASE_MS * 2 ** (failures - 1));
  }

  // The link's side of reading a message.
  const reading = {
    state,
    deliver,
    anyConnectionWorking,
    close: (connection) => closeQuietly(connection.ws),
  };

  function selfClose() {
    shuttingDown = true;
    if (tickTimer !== null) timers.clearTimeout(tickTimer);
    tickTimer = null;
    const records = [...connections.values()];
    connections.clear();
    for (const record of records) closeQuietly(record.ws);
    Promise.resolve()
      .then(() => petWindow.close())
      .catch(faults.ignoreRefusal('window not closed'));
  }

  // openConnection, the tick's own path, lets the page's tests open a
  // connection without running the tick.
  return {
    onMessage,
    openConnectionCount,
    firstOpenConnection,
    sendMessage,
    sendToOpenConnections,
    startConnectionTick,
    requestHostShutdown,
    openConnection,
  };
}
