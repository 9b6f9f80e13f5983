// Working state and progress bubbles: the pet types while the host works,
// says a start line and once per period a long line, and turns the host's
// progress reports into paced bubbles that show only the newest text.
import { invoke } from '../../bridge/core.js';
import { render, stageFlags } from '../stage/display.js';
import { recordTrace } from '../stage/trace.js';
import { showBubble } from './bubble.js';
import { pickLine } from './lines.js';
import { announcement } from './announce.js';

const START_DELAY_MS = 800;
const START_LINE_GAP_MS = 180000;
const LONG_LINE_MS = 90000;
const LONG_LINE_TOOL_COUNT = 12;
const LONG_LINE_MIN_WORK_MS = 15000;
const LINE_BUBBLE_MS = 4000;
const PROGRESS_BUBBLE_MS = 3000;
const PROGRESS_GAP_MS = 1500;
const TODO_SHADOW_MS = 2000;

let workStartTimer = null;
let workStartedAt = 0;
let toolCount = 0;
let longLineSaid = false;
let longLineTimer = null;
let lastStartLineAt = 0;
let pendingProgress = null;
let pendingProgressTool = '';
let nextProgressAt = 0;
let progressTimer = null;
let todoShadowUntil = 0;

function hideBubbleNow() {
  globalThis.document?.getElementById('bubble')?.classList.remove('show');
}

export function setWorking(active) {
  invoke('set_working', { active }).catch(() => {});
  if (workStartTimer !== null) {
    clearTimeout(workStartTimer);
    workStartTimer = null;
  }
  if (active === stageFlags.working) return;
  if (active) {
    workStartTimer = setTimeout(startWorkingPeriod, START_DELAY_MS);
    return;
  }
  stageFlags.working = false;
  if (longLineTimer !== null) clearTimeout(longLineTimer);
  longLineTimer = null;
  hideBubbleNow();
  render();
}

function startWorkingPeriod() {
  workStartTimer = null;
  stageFlags.working = true;
  const now = Date.now();
  workStartedAt = now;
  toolCount = 0;
  longLineSaid = false;
  render();
  if (now - lastStartLineAt >= START_LINE_GAP_MS && sayLine('start')) lastStartLineAt = now;
  if (longLineTimer !== null) clearTimeout(longLineTimer);
  longLineTimer = setTimeout(onLongLineTimer, LONG_LINE_MS);
}

function onLongLineTimer() {
  longLineTimer = null;
  if (stageFlags.working && !longLineSaid && !announcement) {
    longLineSaid = true;
    sayLine('long');
  }
}

export function sayLine(pool) {
  const line = pickLine(pool);
  if (!line) return false;
  showBubble(line.t, LINE_BUBBLE_MS);
  recordTrace('line', pool, line.t, '已显示');
  return true;
}

function progressLabel(kind, tool) {
  const empty = (value) =>
    value === undefined || value === null || value === false || value === 0 || value === '';
  if (!empty(tool)) return tool;
  if (!empty(kind)) return kind;
  return '';
}

export function handleProgress(text, kind, tool) {
  if (text === '') return;
  const now = Date.now();
  const label = progressLabel(kind, tool);

  if (kind === 'tool' && stageFlags.working) {
    toolCount += 1;
    if (
      !longLineSaid &&
      !announcement &&
      toolCount >= LONG_LINE_TOOL_COUNT &&
      now - workStartedAt >= LONG_LINE_MIN_WORK_MS
    ) {
      longLineSaid = true;
      if (longLineTimer !== null) clearTimeout(longLineTimer);
      longLineTimer = null;
      sayLine('long');
      return;
    }
  }

  if (kind === 'todo') {
    todoShadowUntil = now + TODO_SHADOW_MS;
  } else if (now < todoShadowUntil) {
    recordTrace('progress', label, text, '被 todo 遮蔽');
    return;
  }

  if (pendingProgress !== null) recordTrace('progress', label, pendingProgress, '被新事件覆盖');
  pendingProgress = text;
  pendingProgressTool = label;
  pumpProgress();
}

function pumpProgress() {
  if (progressTimer !== null) return;
  progressTimer = setTimeout(firePump, Math.max(0, nextProgressAt - Date.now()));
}

function firePump() {
  progressTimer = null;
  const text = pendingProgress;
  const label = pendingProgressTool;
  pendingProgress = null;
  pendingProgressTool = '';
  if (text === null) return;
  if (announcement) {
    recordTrace('progress', label, text, '被播报占用');
  } else if (!stageFlags.working) {
    recordTrace('progress', label, text, '任务已结束');
  } else {
    showBubble(text, PROGRESS_BUBBLE_MS);
    recordTrace('progress', label, text, '已显示');
    nextProgressAt = Date.now() + PROGRESS_BUBBLE_MS + PROGRESS_GAP_MS;
  }
}
