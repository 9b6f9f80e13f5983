// Balance watch and low-balance alert: automatic and manual balance queries,
// the per-connection watch that raises at most two alerts per fall, and the
// alert's presentation.
import { dizzyStill, lineStill } from '../assets.js';
import {
  alertAlreadyPlayingText,
  alertBubbleOnlyText,
  alertInFullText,
  alertNotRaisedText,
  alertQueuedText,
  balanceAlertTraceText,
  balanceQueryFailedText,
  balanceQueryFailedTraceText,
  balanceQueryTraceText,
  balanceText,
  noHostBubbleMs,
  noHostText,
  queryAfterTaskText,
  queryAtStartupText,
  queryByPollText,
  sentText,
  silencedText,
} from '../texts.js';
import { timerDelay } from '../../shared/timer-delay.js';
import { textOr } from '../../shared/values.js';
import { fromOutside, plainText } from './bubble-text.js';

const rearmFactor = 1.2;
const secondAlertFactor = 0.4;
const ALERT_MIN_MS = 8000;
const ANSWER_BUBBLE_MS = 5000;
const STARTUP_QUERY_MS = 15000;
const STARTUP_EXTRA_ATTEMPTS = 8;
const TASK_QUERY_GAP_MS = 120000;
const POLL_MS = 600000;

export const initialBalanceState = Object.freeze({ armed: true, secondArmed: false });

export function stepBalanceState(state, amount, threshold) {
  if (!(threshold > 0) || !Number.isFinite(amount)) return { state, alert: null };
  if (state.armed && amount < threshold) {
    return { state: { armed: false, secondArmed: true }, alert: 'first' };
  }
  if (state.armed) return { state, alert: null };
  if (amount >= threshold * rearmFactor) {
    return { state: { armed: true, secondArmed: false }, alert: null };
  }
  if (state.secondArmed && amount < threshold * secondAlertFactor) {
    return { state: { armed: false, secondArmed: false }, alert: 'second' };
  }
  return { state, alert: null };
}

const DECIMAL = /^\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?\s*$/;

function amountNumber(value) {
  if (typeof value === 'number') return value;
  if (typeof value === 'string' && DECIMAL.test(value)) return Number(value);
  return NaN;
}

// The currency as a bubble text: a currency other than CNY is the host's.
function currencyWords(currency) {
  return currency === 'CNY' ? '¥' : [fromOutside(textOr(currency)), ' '];
}

/**
 * @typedef {object} BalanceParts
 * @property {PageState} state
 * @property {Timers} [timers]
 * @property {() => number} now the page's monotonic clock, in ms
 * @property {Stage} stage
 * @property {Bubble} bubble
 * @property {Lines} lines
 * @property {Sounds} sounds
 * @property {Trace} trace
 * @property {HostLink} link
 */

/** @param {BalanceParts} parts */
export function createBalance({
  state,
  timers = globalThis,
  now,
  stage,
  bubble,
  lines,
  sounds,
  trace,
  link,
}) {
  // Watch key (socket URL, else label) → {armed, secondArmed}.
  const balanceStates = new Map();
  let playingAlert = null;
  let queuedAlert = null;
  let alertGeneration = 0;
  // The page's clock starts near 0: the first completion is never held back.
  let lastAutoQueryAt = -Infinity;
  let timersArmed = false;

  // The display reads whether an alert plays from the page state.
  function setPlayingAlert(alert) {
    playingAlert = alert;
    state.flags.alertPlaying = alert !== null;
  }

  function connectionLabel(connection) {
    return typeof connection?.label === 'string' ? connection.label : '';
  }

  function handleBalance(message, connection) {
    const auto = message.auto === true;
    if (message.type === 'balance-error') {
      const reason = textOr(message.reason);
      if (auto) trace.recordTrace('balance', balanceQueryFailedTraceText, reason, silencedText);
      else bubble.showBubble(balanceQueryFailedText(fromOutside(reason)), ANSWER_BUBBLE_MS);
      return;
    }
    const amount = amountNumber(message.amount);
    if (!auto) {
      const text = balanceText(currencyWords(message.currency), fromOutside(textOr(message.amount)));
      bubble.showBubble(text, ANSWER_BUBBLE_MS);
      return;
    }
    if (!state.settings.balance_alert) return;

    const label = connectionLabel(connection);
    const key = connection?.ws?.url || label;
    const stored = balanceStates.get(key) ?? initialBalanceState;
    const threshold = state.settings.balance_threshold;
    const { state: watch, alert } = stepBalanceState(stored, amount, threshold);
    balanceStates.set(key, { armed: watch.armed, secondArmed: watch.secondArmed });
    const amountText = String(amount);
    trace.recordTrace('balance', label, amountText, alert ?? alertNotRaisedText);
    if (!alert) return;

    if (playingAlert || queuedAlert) {
      trace.recordTrace('balance', label, amountText, alertAlreadyPlayingText);
      return;
    }
    /** @type {BubbleText[]} */
    const info = balanceText(currencyWords(message.currency), amountText);
    if (link.openConnectionCount() > 1 && label) info.push(' · ', fromOutside(label));
    const line = lines.pickLine('low-balance');
    // text and sub as they read (trace, debug channel); shown: as the bubble
    // takes them, with the host's words marked.
    const composed = line
      ? { text: line.t, sub: plainText(info), face: line.face, shown: { text: lines.lineText(line), sub: info } }
      : { text: plainText(info), face: null, shown: { text: info } };

    if (state.flags.announcement !== null) {
      queuedAlert = composed;
      trace.recordTrace('balance', label, composed.text, alertQueuedText);
      return;
    }
    presentAlert(composed);
  }

  function alertDuration() {
    return Math.max(state.settings.bubble_ms, ALERT_MIN_MS);
  }

  function presentAlert(alert) {
    if (state.flags.working || state.flags.edge || state.flags.dragging) {
      sounds.playSound('low');
      bubble.showBubble(alert.shown.text, alertDuration(), alert.shown.sub);
      trace.recordTrace('balance', balanceAlertTraceText, alert.text, alertBubbleOnlyText);
      return;
    }
    setPlayingAlert(alert);
    trace.recordTrace('balance', balanceAlertTraceText, alert.text, alertInFullText);
    stage.render();
  }

  function renderLowBalance() {
    if (!playingAlert) return;
    const alert = playingAlert;
    if (!stage.playMotion('low-balance')) {
      stage.showStill(lineStill(alert, dizzyStill));
    }
    sounds.playSound('low');
    const duration = alertDuration();
    bubble.showBubble(alert.shown.text, duration, alert.shown.sub);
    alertGeneration += 1;
    const generation = alertGeneration;
    timers.setTimeout(() => {
      if (alertGeneration !== generation) return;
      setPlayingAlert(null);
      stage.render();
    }, timerDelay(duration));
  }

  // Empties the waiting slot and hands its alert over (end of an announcement).
  function takeQueuedAlert() {
    const waiting = queuedAlert;
    queuedAlert = null;
    return waiting;
  }

  // Drops the playing and the waiting alert; the playing alert's pending end
  // then does nothing.
  function clearAlerts() {
    queuedAlert = null;
    setPlayingAlert(null);
    alertGeneration += 1;
  }

  function resetBalanceWatch() {
    balanceStates.clear();
    clearAlerts();
    stage.render();
  }

  function queryBalanceManual() {
    const record = link.firstOpenConnection();
    if (record) link.sendMessage(record, { type: 'balance' });
    else bubble.showBubble(noHostText, noHostBubbleMs);
  }

  function queryBalanceAuto(reason) {
    if (!state.settings.balance_alert) return false;
    const sent = link.sendToOpenConnections({ type: 'balance', auto: true });
    if (sent > 0) lastAutoQueryAt = now();
    trace.recordTrace('balance', balanceQueryTraceText, reason, sentText(sent));
    return sent > 0;
  }

  function queryBalanceAfterTask() {
    if (now() - lastAutoQueryAt >= TASK_QUERY_GAP_MS) queryBalanceAuto(queryAfterTaskText);
  }

  function startupBalanceQuery(attempt) {
    timers.setTimeout(() => {
      if (!queryBalanceAuto(queryAtStartupText) && attempt < STARTUP_EXTRA_ATTEMPTS) {
        startupBalanceQuery(attempt + 1);
      }
    }, STARTUP_QUERY_MS);
  }

  function balancePoll() {
    timers.setTimeout(() => {
      queryBalanceAuto(queryByPollText);
      balancePoll();
    }, POLL_MS);
  }

  // Armed once while the page script loads, before the page start runs.
  function armBalanceTimers() {
    if (timersArmed) return;
    timersArmed = true;
    startupBalanceQuery(0);
    balancePoll();
  }

  // What the debug channel reports: whether an alert is queued or playing,
  // the playing one's texts, and each connection's watch.
  function snapshot() {
    const watches = {};
    for (const [key, watch] of balanceStates) {
      watches[key] = { armed: watch.armed, secondArmed: watch.secondArmed };
    }
    return {
      pending: queuedAlert !== null,
      playing: playingAlert !== null,
      text: playingAlert ? playingAlert.text : null,
      sub: playingAlert?.sub ?? null,
      watches,
    };
  }

  return {
    snapshot,
    handleBalance,
    presentAlert,
    renderLowBalance,
    takeQueuedAlert,
    clearAlerts,
    resetBalanceWatch,
    queryBalanceManual,
    queryBalanceAuto,
    queryBalanceAfterTask,
    armBalanceTimers,
  };
}
