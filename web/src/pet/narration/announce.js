// Task announcements: one announcement covers a burst of completions, shows
// the worst outcome among them and lasts bubble_ms after the latest.
import { render } from '../stage/display.js';
import { playMotion, showStill, normalStill, dizzyStill, sitStill } from '../stage/player.js';
import { petSettings } from '../stage/start.js';
import { showBubble } from './bubble.js';
import { pickLine } from './lines.js';
import { playDoneSound } from './sounds.js';
import { takeQueuedAlert, presentAlert, queryBalanceAfterTask } from './balance.js';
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

export let announcement = null;
export let announcementGeneration = 0;

// Drops the current announcement at once (test command "reset"); its pending
// end timer still fires later and then only renders.
export function clearAnnouncement() {
  announcement = null;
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

export function taskName(label, title) {
  const name = title ? '「' + title + '」' : '任务';
  return label ? '[' + label + '] ' + name : name;
}

export function faceStill(face) {
  return '/立绘/表情/' + face + '.webp';
}

export function announceTask(title, outcome, label, streak = 0) {
  const ms = petSettings.bubble_ms;
  const before = announcement ? announcementOutcome(announcement) : null;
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
    playDoneSound();
  }

  const pool = linePoolFor(current);
  if (pool !== current.linePool) {
    current.linePool = pool;
    current.line = pickLine(pool);
  }

  render(before !== null && before !== after);
  showAnnouncement(current, ms);
  queryBalanceAfterTask();
}

function composeReport(current, outcome) {
  const n = current.successes;
  const others = n > 0 ? '（另有 ' + n + ' 个完成）' : '';
  if (outcome === 'error') return taskName(current.errorLabel, current.errorTitle) + '出错了' + others;
  if (outcome === 'canceled') {
    return taskName(current.canceledLabel, current.canceledTitle) + '已终止' + others;
  }
  const name = taskName(current.successLabel, current.successTitle);
  return n > 1 ? name + '等 ' + n + ' 个任务完成' : name + '完成';
}

function showAnnouncement(current, ms) {
  const outcome = announcementOutcome(current);
  const report = composeReport(current, outcome);
  if (!current.line) {
    showBubble(report, ms);
  } else {
    const showReport = hasTitleFor(current, outcome) || current.successes > 1;
    showBubble(current.line.t, ms, showReport ? report : undefined);
  }
  announcementGeneration += 1;
  const generation = announcementGeneration;
  setTimeout(() => endAnnouncement(generation), timerDelay(ms));
}

function endAnnouncement(generation) {
  if (generation !== announcementGeneration) return;
  announcement = null;
  render();
  const waiting = takeQueuedAlert();
  if (waiting) presentAlert(waiting);
}

export function renderAnnouncement() {
  if (!announcement) return;
  const outcome = announcementOutcome(announcement);
  const line = announcement.line;
  if (outcome === 'error') {
    showStill(line ? faceStill(line.face) : dizzyStill);
  } else if (outcome === 'canceled') {
    showStill(line ? faceStill(line.face) : sitStill);
  } else {
    const rate = Math.max(1, (doneClipSeconds * 1000) / Math.max(1, petSettings.bubble_ms));
    if (!playMotion('done', { rate })) showStill(normalStill);
  }
}
