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

export const doneClipSeconds = 5.17;

export class Announcement {
  constructor() {
    this.successes = 0;
    this.successTitle = '';
    this.successLabel = '';
    this.errorTitle = null;
    this.errorLabel = '';
    this.canceledTitle = null;
    this.canceledLabel = '';
    this.soundPlayed = false;
    this.streak = 0;
    this.line = null;
    this.linePool = null;
  }
}

export function announcementOutcome(current) {
  if (current.errorTitle !== null) return 'error';
  if (current.canceledTitle !== null) return 'canceled';
  return 'success';
}

export function linePoolFor(current) {
  const outcome = announcementOutcome(current);
  if (outcome === 'error') return current.streak >= 2 ? 'streak' : 'error';
  if (outcome === 'canceled') return 'canceled';
  return 'done';
}

export function hasTitleFor(current, outcome) {
  const title =
    outcome === 'error'
      ? current.errorTitle
      : outcome === 'canceled'
        ? current.canceledTitle
        : current.successTitle;
  return typeof title === 'string' && title !== '';
}

// A bubble text: the host's label and title are texts from outside.
export function taskName(label, title) {
  const name = title ? taskTitleText(fromOutside(title)) : [untitledTaskText];
  return label ? ['[', fromOutside(label), '] ', ...name] : name;
}

function composeReport(current, outcome) {
  const n = current.successes;
  if (outcome === 'error') return [...taskName(current.errorLabel, current.errorTitle), taskErrorText(n)];
  if (outcome === 'canceled') {
    return [...taskName(current.canceledLabel, current.canceledTitle), taskCanceledText(n)];
  }
  const name = taskName(current.successLabel, current.successTitle);
  return [...name, tasksDoneText(n)];
}

/**
 * @typedef {object} AnnounceParts
 * @property {PageState} state
 * @property {Timers} [timers]
 * @property {() => number} now
 * @property {Stage} stage
 * @property {Bubble} bubble
 * @property {Lines} lines
 * @property {Sounds} sounds
 * @property {Balance} balance
 */

// state: the page state (settings; writes flags.announcement); timers:
// setTimeout; now(): the page's monotonic clock in ms; stage: render(force),
// playMotion(), showStill(); bubble: showBubble(); lines: pickLine(),
// lineText(); sounds: playDoneSound(); balance: takeQueuedAlert(),
// presentAlert(), queryBalanceAfterTask().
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

    if (outcome === 'error') {
      current.errorTitle = title;
      current.errorLabel = label;
      current.streak = Math.max(current.streak, streak);
    } else if (outcome === 'canceled') {
      current.canceledTitle = title;
      current.canceledLabel = label;
    } else {
      current.successes += 1;
      current.successTitle = title;
      current.successLabel = label;
    }

    const after = announcementOutcome(current);
    if (!current.soundPlayed && after === 'success') {
      current.soundPlayed = true;
      sounds.playDoneSound();
    }

    const pool = linePoolFor(current);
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
    const outcome = announcementOutcome(current);
    const report = composeReport(current, outcome);
    if (!current.line) {
      bubble.showBubble(report, ms);
    } else {
      const showReport = hasTitleFor(current, outcome) || current.successes > 1;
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
    const outcome = announcementOutcome(announcement);
    const line = renderingLine === undefined ? announcement.line : renderingLine;
    if (outcome === 'error') {
      stage.showStill(lineStill(line, dizzyStill));
    } else if (outcome === 'canceled') {
      stage.showStill(lineStill(line, sitStill));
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
