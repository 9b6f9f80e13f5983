// The host messages in both directions (contracts/bridge.json writes them):
// each message the pet reads, with how its fields are read and the part and
// method it reaches, and each message the pet sends, with its fields. The
// page wiring registers the parts from this table, and the tests build their
// fakes from it.
import { messageTooDeepText, messageTooLargeText } from '../texts.js';
import { cappedText, cappedValue, jsonNestsDeeperThan } from '../../shared/values.js';

// A host message larger than this is dropped before it is parsed.
const MAX_MESSAGE_BYTES = 1024 * 1024;
// Host messages are flat; a deeper one is dropped before the parser builds
// every level of it.
const MAX_MESSAGE_NESTING = 32;
const WEB_URL_MAX_LENGTH = 2048;
// Host values are kept to this many characters, whatever their type: a bound
// on what the page holds, turns into text and lays out, far above any real
// title or reason. What a bubble shows of them is fitted to its room when it
// is shown.
export const hostTextMaxChars = 200;

function isAcceptedWebUrl(url) {
  return (
    (url.startsWith('http://') || url.startsWith('https://')) &&
    url.length <= WEB_URL_MAX_LENGTH
  );
}

// How a field is read: (value, connection) → what the part is handed.
// Missing or null reads as the fallback, and every value is bounded.
const text = (value) => cappedText(value, hostTextMaxChars);
const textOrLabel = (value, connection) => cappedText(value, hostTextMaxChars, connection.label);
const bounded = (value) => cappedValue(value, hostTextMaxChars);
const outcome = (value) => bounded(value ?? 'success');
const flag = (value) => Boolean(value);
const given = (value) => value;
// Cut to the longest accepted address: a cut one, with its "…", is refused.
const webUrl = (value) => cappedText(value, WEB_URL_MAX_LENGTH);

function streakNumber(value) {
  if (typeof value !== 'number' && typeof value !== 'string') return 0;
  const number = Number(value);
  return Number.isNaN(number) ? 0 : number;
}

// What a part is handed, made from the fields read: by default their values
// in the table's order. A `hands` of a row answers the arguments, or null
// for none to be handed; it is called with the values, the connection, the
// link's side of the reading (the page state, anyConnectionWorking(),
// close(connection)) and the type.
const inOrder = (values) => Object.values(values);

// The message's record (its type and the fields it carries) and its
// connection.
function asRecord(values, connection, link, type) {
  const record = { type };
  for (const [name, value] of Object.entries(values)) if (value !== undefined) record[name] = value;
  return [record, connection];
}

const balanceFields = { amount: bounded, currency: bounded, reason: bounded, auto: given };

// The requests a development tool may send in debug mode, with their fields,
// passed on as they came; the answers go out as 'debug-info'.
const debugRequests = {
  'debug-open-settings': [],
  'debug-set-style': ['style'],
  'debug-test': ['payload'],
  'debug-trace': ['clear'],
  'debug-layout': [],
  'debug-hitstate': [],
  'debug-geom': [],
  'debug-settings': ['set'],
  'debug-balance': ['amount', 'currency'],
  'debug-shutdown': [],
  'debug-reset-balance': [],
  'debug-hit': ['force'],
};

// The messages the pet reads, by type: `fields` (each field and how it is
// read), `hands` (see above), `reaches` (the part and the method, or null),
// `debugOnly` (read in debug mode only).
export const hostMessages = Object.freeze({
  'task-complete': {
    fields: { title: text, outcome, label: textOrLabel, streak: streakNumber },
    reaches: ['completions', 'taskCompleted'],
  },
  // The part is told whether any connection works, also after a close.
  working: {
    fields: { active: flag },
    hands: ({ active }, connection, link) => {
      connection.working = active;
      return [link.anyConnectionWorking()];
    },
    reaches: ['working', 'setWorking'],
  },
  progress: {
    fields: { text, kind: bounded, tool: bounded },
    reaches: ['working', 'handleProgress'],
  },
  balance: { fields: balanceFields, hands: asRecord, reaches: ['balance', 'handleBalance'] },
  'balance-error': { fields: balanceFields, hands: asRecord, reaches: ['balance', 'handleBalance'] },
  // Handed once the address is accepted and kept.
  'web-url': {
    fields: { url: webUrl },
    hands: ({ url }, connection, link) => {
      if (!isAcceptedWebUrl(url)) return null;
      link.state.host.webUrl = url;
      return [url];
    },
    reaches: ['menu', 'setHostWebUrlShown'],
  },
  'reset-position': { fields: {}, reaches: ['placement', 'resetPosition'] },
  bye: {
    fields: {},
    hands: (values, connection, link) => {
      link.close(connection);
      return null;
    },
    reaches: null,
  },
  ...Object.fromEntries(
    Object.entries(debugRequests).map(([type, names]) => [
      type,
      {
        fields: Object.fromEntries(names.map((name) => [name, given])),
        hands: asRecord,
        reaches: ['debug', 'handleDebugRequest'],
        debugOnly: true,
      },
    ]),
  ),
});

// The messages the pet sends, by type, with their fields.
export const toHostMessages = Object.freeze({
  hello: ['version'],
  shutdown: [],
  balance: ['auto'],
  'debug-info': [
    'url',
    'error',
    'trace',
    'blankFrames',
    'forwarding',
    'layout',
    'hit',
    'geom',
    'settings',
    'balance',
    'shutdown',
  ],
});

// Whether the UTF-8 form of the text is larger than `limit` bytes.
function utf8Larger(text, limit) {
  if (text.length > limit) return true; // at least one byte a code unit
  if (text.length * 3 <= limit) return false;
  return new TextEncoder().encode(text).length > limit;
}

function isObject(value) {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

// The message a host's socket data carries, or null for data that is none:
// not text, too large or too deep (both traced), not JSON or not an object.
export function parseHostMessage(data, trace, faults) {
  if (typeof data !== 'string') return null;
  if (utf8Larger(data, MAX_MESSAGE_BYTES)) {
    trace.recordTrace('message', '', '', messageTooLargeText);
    return null;
  }
  if (jsonNestsDeeperThan(data, MAX_MESSAGE_NESTING)) {
    trace.recordTrace('message', '', '', messageTooDeepText);
    return null;
  }
  let value;
  try {
    value = JSON.parse(data);
  } catch (err) {
    // Data that is not JSON is dropped.
    if (!(err instanceof SyntaxError)) faults.report('host message not read', err);
    return null;
  }
  return isObject(value) ? value : null;
}

// Reads a host message by its row and hands what it read to the handler
// registered for its type through link.deliver(type, ...args); a type the
// table does not hold is dropped.
export function readHostMessage(message, connection, link) {
  const { type } = message;
  if (typeof type !== 'string' || !Object.hasOwn(hostMessages, type)) return;
  const row = hostMessages[type];
  if (row.debugOnly && !link.state.debugMode) return;
  const args = (row.hands ?? inOrder)(fieldsRead(row, message, connection), connection, link, type);
  if (args) link.deliver(type, ...args);
}

function fieldsRead(row, message, connection) {
  const values = {};
  for (const [name, read] of Object.entries(row.fields)) values[name] = read(message[name], connection);
  return values;
}

// The values of a message's fields, read as its row reads them, in the
// row's order: the arguments of a row handed in order, for a test command
// that stands for such a message.
export function hostMessageArgs(type, message, connection) {
  return inOrder(fieldsRead(hostMessages[type], message, connection));
}

// The message as it goes out: its type and the fields written for it, in
// the order given; null for a type the table does not hold. A field the
// table does not write for the type is left out and named in `leftOut`.
export function outgoingForm(message) {
  if (typeof message.type !== 'string' || !Object.hasOwn(toHostMessages, message.type)) return null;
  const fields = toHostMessages[message.type];
  const form = {};
  const leftOut = [];
  for (const [name, value] of Object.entries(message)) {
    if (name === 'type' || fields.includes(name)) form[name] = value;
    else leftOut.push(name);
  }
  return { form, leftOut };
}
