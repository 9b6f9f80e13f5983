// Working state and progress bubbles: the pet types while the host works,
// says a start line and once per period a long line, and turns the host's
// progress reports into paced bubbles that show only the newest text.
import { createFaultReport } from '../../shared/fault-report.js';
import { progressResults } from '../../shared/trace-results.js';
import { isEmptyValue } from '../../shared/values.js';
import { fromOutside } from './bubble-text.js';

const START_DELAY_MS = 800;
const START_LINE_GAP_MS = 180000;
const LONG_LINE_MS = 90000;
const LONG_LINE_TOOL_COUNT = 12;
const LONG_LINE_MIN_WORK_MS = 15000;
const LINE_BUBBLE_MS = 4000;
const PROGRESS_BUBBLE_MS = 3000;
const PROGRESS_GAP_MS = 1500;
const TODO_SHADOW_MS = 2000;

function progressLabel(kind, tool) {
  if (!isEmptyValue(tool)) return tool;
  if (!isEmptyValue(kind)) return kind;
  return '';
}

/**
 * @typedef {object} WorkingParts
 * @property {Invoke} invoke
 * @property {PageState} state
 * @property {Timers} [timers]
 * @property {() => number} now the page's monotonic clock, in ms
 * @property {Stage} stage
 * @property {Bubble} bubble
 * @property {Lines} lines
 * @property {Trace} trace
 * @property {FaultReport} [faults]
 */

/** @param {WorkingParts} parts */
export function createWorking({
  invoke,
  state,
  timers = globalThis,
  now: clock,
  stage,
  bubble,
  lines,
  trace,
  faults = createFaultReport(),
}) {
  const stageFlags = state.flags;
  const announcing = () => stageFlags.announcement !== null;
  let workStartTimer = null;
  let workStartedAt = 0;
  let toolCount = 0;
  let longLineSaid = false;
  let longLineTimer = null;
  // The page's clock starts near 0: the first start line is never held back.
  let lastStartLineAt = -Infinity;
  let pendingProgress = null;
  let pendingProgressTool = '';
  let nextProgressAt = 0;
  let progressTimer = null;
  let todoShadowUntil = 0;

  function setWorking(active) {
    invoke('set_working', { active }).catch(faults.ignoreRefusal('working state not passed on'));
    if (workStartTimer !== null) {
      timers.clearTimeout(workStartTimer);
      workStartTimer = null;
    }
    if (active === stageFlags.working) return;
    if (active) {
      workStartTimer = timers.setTimeout(startWorkingPeriod, START_DELAY_MS);
      return;
    }
    stageFlags.working = false;
    if (longLineTimer !== null) timers.clearTimeout(longLineTimer);
    longLineTimer = null;
    bubble.hideBubble();
    stage.render();
  }

  function startWorkingPeriod() {
    workStartTimer = null;
    stageFlags.working = true;
    const now = clock();
    workStartedAt = now;
    toolCount = 0;
    longLineSaid = false;
    stage.render();
    if (now - lastStartLineAt >= START_LINE_GAP_MS && sayLine('start')) lastStartLineAt = now;
    if (longLineTimer !== null) timers.clearTimeout(longLineTimer);
    longLineTimer = timers.setTimeout(onLongLineTimer, LONG_LINE_MS);
  }

  function onLongLineTimer() {
    longLineTimer = null;
    if (stageFlags.working && !longLineSaid && !announcing()) {
      longLineSaid = true;
      sayLine('long');
    }
  }

  function sayLine(pool) {
    const line = lines.pickLine(pool);
    if (!line) return false;
    bubble.showBubble(lines.lineText(line), LINE_BUBBLE_MS);
    trace.recordTrace('line', pool, line.t, progressResults.shown);
    return true;
  }

  function handleProgress(text, kind, tool) {
    if (text === '') return;
    const now = clock();
    const label = progressLabel(kind, tool);

    if (kind === 'tool' && stageFlags.working) {
      toolCount += 1;
      if (
        !longLineSaid &&
        !announcing() &&
        toolCount >= LONG_LINE_TOOL_COUNT &&
        now - workStartedAt >= LONG_LINE_MIN_WORK_MS
      ) {
        longLineSaid = true;
        if (longLineTimer !== null) timers.clearTimeout(longLineTimer);
        longLineTimer = null;
        sayLine('long');
        return;
      }
    }

    if (kind === 'todo') {
      todoShadowUntil = now + TODO_SHADOW_MS;
    } else if (now < todoShadowUntil) {
      trace.recordTrace('progress', label, text, progressResults.shadowedByTodo);
      return;
    }

    if (pendingProgress !== null) {
      trace.recordTrace('progress', label, pendingProgress, progressResults.replaced);
    }
    pendingProgress = text;
    pendingProgressTool = label;
    pumpProgress();
  }

  function pumpProgress() {
    if (progressTimer !== null) return;
    progressTimer = timers.setTimeout(firePump, Math.max(0, nextProgressAt - clock()));
  }

  function firePump() {
    progressTimer = null;
    const text = pendingProgress;
    const label = pendingProgressTool;
    pendingProgress = null;
    pendingProgressTool = '';
    if (text === null) return;
    if (announcing()) {
      trace.recordTrace('progress', label, text, progressResults.announcing);
    } else if (!stageFlags.working) {
      trace.recordTrace('progress', label, text, progressResults.workEnded);
    } else {
      bubble.showBubble(fromOutside(text), PROGRESS_BUBBLE_MS);
      trace.recordTrace('progress', label, text, progressResults.shown);
      nextProgressAt = clock() + PROGRESS_BUBBLE_MS + PROGRESS_GAP_MS;
    }
  }

  return {
    setWorking,
    sayLine,
    handleProgress,
  };
}
