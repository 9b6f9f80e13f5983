// Host link: one WebSocket to every endpoint the host announces, reconnects
// with back-off, routes the host's messages to narration and the stage, and
// closes the pet when no host is left.
import { invoke } from '../../bridge/core.js';
import { refreshIdleStill as refreshStageIdleStill } from '../stage/display.js';
import {
  petWindow,
  positionKey,
  restorePosition,
  setHostWebUrlShown,
  storageRemove,
} from '../stage/placement.js';
import { debugMode, appVersion, extraWsUrl } from '../stage/start.js';
import { recordTrace } from '../stage/trace.js';
import { showBubble } from '../narration/bubble.js';
import { announceTask } from '../narration/announce.js';
import { setWorking, handleProgress } from '../narration/working.js';
import { handleBalance } from '../narration/balance.js';
import { isDebugRequest, handleDebugRequest } from './debug.js';

const TICK_MS = 1500;
const BACKOFF_BASE_MS = 1500;
const MAX_COUNTED_FAILURES = 4;
const ALONE_LIMIT_MS = 30000;
const WEB_URL_MAX_LENGTH = 2048;
const NO_HOST_BUBBLE_MS = 3000;
const SOCKET_OPEN = 1;

export class HostConnection {
  constructor(ws, label) {
    this.ws = ws;
    this.label = label;
    this.open = false;
    this.working = false;
  }
}

// Endpoint URL → HostConnection, in insertion order.
export const connections = new Map();
const nextConnectAt = new Map();
const failureCounts = new Map();
let shuttingDown = false;
export let disconnected = false;
let hasEverConnected = false;
let lastOpenAt = Date.now();
let tickTimer = null;
let tickStarted = false;
export let hostWebUrl = '';

export function openConnectionCount() {
  let count = 0;
  for (const record of connections.values()) if (record.open) count += 1;
  return count;
}

export function anyConnectionWorking() {
  for (const record of connections.values()) if (record.working) return true;
  return false;
}

// Sends one message on an open socket; false when it could not go out.
export function sendMessage(record, message) {
  try {
    if (record.ws.readyState !== SOCKET_OPEN) return false;
    record.ws.send(JSON.stringify(message));
    return true;
  } catch {
    return false;
  }
}

// Sends one message on every open connection, in connections order; the
// number of sends that went out.
export function sendToOpenConnections(message) {
  let count = 0;
  for (const record of [...connections.values()]) {
    if (record.open && sendMessage(record, message)) count += 1;
  }
  return count;
}

function closeQuietly(ws) {
  try {
    ws.close();
  } catch {
    // A socket that cannot be closed is gone already.
  }
}

// Calls into other parts of the page must not stop the tick or a socket
// handler from finishing its own bookkeeping.
function guarded(fn, ...args) {
  try {
    return fn?.(...args);
  } catch (err) {
    console.error(err);
    return undefined;
  }
}

function refreshIdleStill() {
  guarded(refreshStageIdleStill);
}

export async function readEndpoints() {
  const endpoints = new Map();
  let plugins = [];
  try {
    plugins = await invoke('list_plugins');
  } catch {
    plugins = [];
  }
  if (Array.isArray(plugins)) {
    for (const plugin of plugins) {
      if (typeof plugin?.url !== 'string') continue;
      endpoints.set(plugin.url, typeof plugin.label === 'string' ? plugin.label : '');
    }
  }
  if (extraWsUrl && !endpoints.has(extraWsUrl)) endpoints.set(extraWsUrl, '');
  return endpoints;
}

// Called once by the page start, after the settings and InitInfo were read.
export function startConnectionTick() {
  if (tickStarted) return;
  tickStarted = true;
  connectionTick();
}

export async function connectionTick() {
  tickTimer = null;
  if (shuttingDown) return;
  const endpoints = await readEndpoints();
  if (shuttingDown) return;

  for (const [url, record] of [...connections]) {
    if (endpoints.has(url)) continue;
    closeQuietly(record.ws);
    connections.delete(url);
  }

  const now = Date.now();
  for (const [url, label] of endpoints) {
    const record = connections.get(url);
    if (record) {
      if (label) record.label = label;
      continue;
    }
    if ((nextConnectAt.get(url) ?? -Infinity) > now) continue;
    openConnection(url, label);
  }

  if (openConnectionCount() > 0) {
    lastOpenAt = now;
  } else {
    if (endpoints.size === 0 && hasEverConnected) {
      selfClose();
      return;
    }
    if (!disconnected) {
      disconnected = true;
      refreshIdleStill();
    }
    if (now - lastOpenAt >= ALONE_LIMIT_MS) {
      selfClose();
      return;
    }
  }
  tickTimer = setTimeout(connectionTick, TICK_MS);
}

export function openConnection(url, label) {
  let ws;
  try {
    ws = new WebSocket(url);
  } catch {
    return; // malformed URL: the next tick tries again, without back-off
  }
  const record = new HostConnection(ws, label);
  connections.set(url, record);
  ws.onopen = () => onOpen(url, record);
  ws.onmessage = (event) => onMessage(record, event);
  ws.onclose = () => onClose(url, record);
  ws.onerror = () => closeQuietly(ws);
}

function onOpen(url, record) {
  record.open = true;
  hasEverConnected = true;
  disconnected = false;
  nextConnectAt.delete(url);
  failureCounts.delete(url);
  sendMessage(record, { type: 'hello', version: appVersion });
  refreshIdleStill();
}

function isObject(value) {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

function onMessage(record, event) {
  if (typeof event.data !== 'string') return;
  let value;
  try {
    value = JSON.parse(event.data);
  } catch {
    return;
  }
  if (!isObject(value)) return;
  if (value.type === 'bye') {
    closeQuietly(record.ws);
    return;
  }
  guarded(dispatchHostMessage, value, record);
}

function onClose(url, record) {
  // A socket dropped by the tick may report its close after a newer
  // connection to the same URL was recorded; that one stays.
  if (connections.get(url) === record) connections.delete(url);
  guarded(setWorking, anyConnectionWorking());
  const failures = Math.min(MAX_COUNTED_FAILURES, (failureCounts.get(url) ?? 0) + 1);
  failureCounts.set(url, failures);
  nextConnectAt.set(url, Date.now() + BACKOFF_BASE_MS * 2 ** (failures - 1));
}

function textOr(value, fallback) {
  return value === undefined || value === null ? fallback : String(value);
}

function streakNumber(value) {
  if (typeof value !== 'number' && typeof value !== 'string') return 0;
  const number = Number(value);
  return Number.isNaN(number) ? 0 : number;
}

export function isAcceptedWebUrl(url) {
  return (
    (url.startsWith('http://') || url.startsWith('https://')) &&
    url.length <= WEB_URL_MAX_LENGTH
  );
}

function resetPosition() {
  guarded(storageRemove, positionKey);
  Promise.resolve()
    .then(() => restorePosition())
    .catch(() => {});
}

export function dispatchHostMessage(message, connection) {
  switch (message.type) {
    case 'task-complete':
      announceTask(
        textOr(message.title, ''),
        message.outcome ?? 'success',
        textOr(message.label, connection.label),
        streakNumber(message.streak),
      );
      return;
    case 'working':
      connection.working = Boolean(message.active);
      setWorking(anyConnectionWorking());
      return;
    case 'progress':
      handleProgress(textOr(message.text, ''), message.kind, message.tool);
      return;
    case 'balance':
    case 'balance-error':
      handleBalance(message, connection);
      return;
    case 'web-url': {
      const url = textOr(message.url, '');
      if (!isAcceptedWebUrl(url)) return;
      hostWebUrl = url;
      guarded(setHostWebUrlShown);
      return;
    }
    case 'reset-position':
      resetPosition();
      return;
    default:
      if (debugMode && isDebugRequest(message.type)) handleDebugRequest(message, connection);
  }
}

export function selfClose() {
  shuttingDown = true;
  if (tickTimer !== null) clearTimeout(tickTimer);
  tickTimer = null;
  const records = [...connections.values()];
  connections.clear();
  for (const record of records) closeQuietly(record.ws);
  Promise.resolve()
    .then(() => petWindow.close())
    .catch(() => {});
}

export function requestHostShutdown() {
  const count = sendToOpenConnections({ type: 'shutdown' });
  recordTrace('shutdown', '', '', count > 0 ? `已发往 ${count} 条连接` : '无可用连接');
  if (count === 0) showBubble('桌宠未连接 VREK', NO_HOST_BUBBLE_MS);
  return count;
}
