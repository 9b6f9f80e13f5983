// Task announcements: one announcement covers a burst of completions, shows
// the worst outcome among them and lasts bubble_ms after the latest.
import { dizzyStill, lineStill, normalStill, sitStill } from '../assets.js';
import { fromOutside } from './bubble-text.js';
import {
  taskCanceledText,
  taskErrorText,
  taskTitleText,
  tasksDoneText,
  untitledTaskText,
} from '../texts.js';
import { timerDelay } from '../../shared/timer-delay.js';

const doneClipSeconds = 5.17;

// One row per outcome, worst first: the line pool it speaks from, its report
// after the task's name (given how many tasks succeeded) and the still it
// shows when her line has no face of its own (none: the "done" clip plays).
const outcomeRows = [
  {
    outcome: 'error',
    pool: (current) => (current.streak >= 2 ? 'streak' : 'error'),
    report: taskErrorText,
    still: dizzyStill,
  },
  { outcome: 'canceled', pool: () => 'canceled', report: taskCanceledText, still: sitStill },
  { outcome: 'success', pool: () => 'done', report: tasksDoneText, still: null },
];
const successRow = outcomeRows[outcomeRows.length - 1];

// Any other outcome a test command names counts as a success.
function rowOf(outcome) {
  return outcomeRows.find((row) => row.outcome === outcome) ?? successRow;
}

class Announcement {
  constructor() {
    this.successes = 0;
    // The latest completion of each outcome merged: {title, label}.
    this.latest = new Map();
    this.soundPlayed = false;
    this.streak = 0;
    this.line = null;
    this.linePool = null;
  }
}

// The worst outcome merged.
function outcomeRow(current) {
  return outcomeRows.find((row) => current.latest.has(row.outcome)) ?? successRow;
}

function announcementOutcome(current) {
  return outcomeRow(current).outcome;
}

// A bubble text: the host's label and title are texts from outside.
function taskName(label, title) {
  const name = title ? taskTitleText(fromOutside(title)) : [untitledTaskText];
  return label ? ['[', fromOutside(label), '] ', ...name] : name;
}

function composeReport(current, row) {
  const { title = '', label = '' } = current.latest.get(row.outcome) ?? {};
  return [...taskName(label, title), row.report(current.successes)];
}

/**
 * @typedef {object} AnnounceParts
 * @property {PageState} state
 * @property {Timers} [timers]
 * @property {() => number} now the page's monotonic clock, in ms
 * @property {Stage} stage
 * @property {Bubble} bubble
 * @property {Lines} lines
 * @property {Sounds} sounds
 * @property {Balance} balance
 */

/** @param {AnnounceParts} parts */
export function createAnnounce({
  state,
  timers = globalThis,
  now,
  stage,
  bubble,
  lines,
  sounds,
  balance,
}) {
  let announcement = null;
  let announcementGeneration = 0;
  // Merged and not yet shown: the render it asks for (forced when a merged
  // completion changed the outcome), and when its latest completion came.
  let unshown = null;
  // The line the picture is drawn with while a burst is shown; otherwise the
  // announcement's own.
  let renderingLine;

  // Drops the current announcement at once (test command "reset"), with what
  // was merged and not yet shown; its pending end timer still fires later and
  // then only renders.
  function clearAnnouncement() {
    announcement = null;
    unshown = null;
    publishOutcome();
  }

  // The display reads the outcome from the page state.
  function publishOutcome() {
    state.flags.announcement = currentOutcome();
  }

  // The current announcement's outcome, null without one.
  function currentOutcome() {
    return announcement ? announcementOutcome(announcement) : null;
  }

  // Merges one completion into the announcement, without showing it:
  // presentAnnouncement shows what was merged. The sound and the line are
  // decided here, completion by completion, as for completions shown one by
  // one.
  function mergeTask(title, outcome, label, streak = 0) {
    // The announcement lasts ms from now: the picture and the sound may take
    // a while to start, the first time above all.
    const at = now();
    const ms = state.settings.bubble_ms;
    const before = currentOutcome();
    if (!announcement) announcement = new Announcement();
    const current = announcement;

    const merged = rowOf(outcome);
    current.latest.set(merged.outcome, { title, label });
    if (merged === successRow) current.successes += 1;
    if (merged.outcome === 'error') current.streak = Math.max(current.streak, streak);

    const after = announcementOutcome(current);
    if (!current.soundPlayed && after === successRow.outcome) {
      current.soundPlayed = true;
      sounds.playDoneSound();
    }

    const pool = outcomeRow(current).pool(current);
    if (pool !== current.linePool) {
      current.linePool = pool;
      current.line = lines.pickLine(pool);
    }

    publishOutcome();
    // An end timer armed before this completion no longer ends it.
    announcementGeneration += 1;
    const changed = before !== null && before !== after;
    // The picture is the one that showing each completion would have left:
    // drawn with the line of the latest completion that rendered, the first
    // of the burst or one that changed the outcome.
    const pictureLine = !unshown || changed ? current.line : unshown.pictureLine;
    unshown = { force: (unshown?.force ?? false) || changed, pictureLine, at, ms };
  }

  // Shows what was merged since it last showed: one render, one bubble and
  // one end timer for any number of completions.
  function presentAnnouncement() {
    if (!unshown) return;
    const { force, pictureLine, at, ms } = unshown;
    unshown = null;
    // Dropped meanwhile (test command "reset").
    if (!announcement) return;
    renderingLine = pictureLine;
    try {
      stage.render(force);
    } finally {
      renderingLine = undefined;
    }
    showAnnouncement(announcement, Math.max(0, ms - (now() - at)));
    balance.queryBalanceAfterTask();
  }

  function announceTask(title, outcome, label, streak = 0) {
    mergeTask(title, outcome, label, streak);
    presentAnnouncement();
  }

  function showAnnouncement(current, ms) {
    const row = outcomeRow(current);
    const report = composeReport(current, row);
    if (!current.line) {
      bubble.showBubble(report, ms);
    } else {
      const showReport = Boolean(current.latest.get(row.outcome)?.title) || current.successes > 1;
      bubble.showBubble(lines.lineText(current.line), ms, showReport ? report : undefined);
    }
    const generation = announcementGeneration;
    timers.setTimeout(() => endAnnouncement(generation), timerDelay(ms));
  }

  function endAnnouncement(generation) {
    if (generation !== announcementGeneration) return;
    announcement = null;
    publishOutcome();
    stage.render();
    const waiting = balance.takeQueuedAlert();
    if (waiting) balance.presentAlert(waiting);
  }

  function renderAnnouncement() {
    if (!announcement) return;
    const { still } = outcomeRow(announcement);
    const line = renderingLine === undefined ? announcement.line : renderingLine;
    if (still) {
      stage.showStill(lineStill(line, still));
    } else {
      const rate = Math.max(1, (doneClipSeconds * 1000) / Math.max(1, state.settings.bubble_ms));
      if (!stage.playMotion('done', { rate })) stage.showStill(normalStill);
    }
  }

  return {
    get announcement() {
      return announcement;
    },
    currentOutcome,
    clearAnnouncement,
    announceTask,
    mergeTask,
    presentAnnouncement,
    renderAnnouncement,
  };
}
