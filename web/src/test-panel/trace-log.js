// The live log of the pet's trace entries: how one entry reads as a line and
// how the log keeps its size and its scroll position.
import { progressResults } from '../shared/trace-results.js';

export const MAX_LOG_LINES = 500;
// Within this many pixels of the end the log follows new lines.
const STICK_SLACK_PX = 8;

const resultClasses = Object.freeze({
  [progressResults.shown]: 'ok',
  [progressResults.shadowedByTodo]: 'drop',
  [progressResults.replaced]: 'drop',
  [progressResults.announcing]: 'drop',
  [progressResults.workEnded]: 'drop',
});

const pad2 = (n) => String(n).padStart(2, '0');

export function clockText(ms) {
  const date = new Date(typeof ms === 'number' ? ms : Number.NaN);
  if (Number.isNaN(date.getTime())) return '';
  return `${pad2(date.getHours())}:${pad2(date.getMinutes())}:${pad2(date.getSeconds())}`;
}

function plainText(value) {
  if (value === undefined || value === null) return '';
  return typeof value === 'object' ? JSON.stringify(value) : String(value);
}

function resultClass(result) {
  return typeof result === 'string' && Object.hasOwn(resultClasses, result)
    ? resultClasses[result]
    : null;
}

// The four cells of an entry's line and the line's extra class (or null).
export function logLineCells(entry) {
  const e = entry !== null && typeof entry === 'object' ? entry : {};
  const tool = plainText(e.tool);
  return {
    className: resultClass(e.result),
    t: clockText(e.t),
    tool: tool === '' ? '—' : tool,
    text: plainText(e.text),
    r: plainText(e.result),
  };
}

export function isAtEnd({ scrollTop, clientHeight, scrollHeight }) {
  return scrollTop + clientHeight >= scrollHeight - STICK_SLACK_PX;
}

// The cells that carry texts from outside (a host's or a user's).
const isolatedCells = new Set(['tool', 'text']);

function buildLogLine(doc, entry) {
  const cells = logLineCells(entry);
  const line = doc.createElement('div');
  line.className = cells.className ? `line ${cells.className}` : 'line';
  for (const key of ['t', 'tool', 'text', 'r']) {
    const span = doc.createElement('span');
    span.className = key;
    if (isolatedCells.has(key)) {
      // A host's tool names and texts, isolated as her bubble isolates them:
      // their direction controls reorder nothing around them.
      const isolate = doc.createElement('bdi');
      isolate.textContent = cells[key];
      span.append(isolate);
    } else {
      span.textContent = cells[key];
    }
    line.append(span);
  }
  return line;
}

export function appendLogLine(doc, log, entry) {
  const line = buildLogLine(doc, entry);
  const follow = isAtEnd(log);
  log.append(line);
  if (follow) log.scrollTop = log.scrollHeight;
  while (log.children.length > MAX_LOG_LINES) log.firstElementChild.remove();
}
