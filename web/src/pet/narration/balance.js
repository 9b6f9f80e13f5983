// Balance watch and low-balance alert: automatic and manual balance queries,
// the per-connection watch that raises at most two alerts per fall, and the
// alert's presentation.
import { render, stageFlags } from '../stage/display.js';
import { playMotion, showStill, dizzyStill } from '../stage/player.js';
import { petSettings } from '../stage/start.js';
import { recordTrace } from '../stage/trace.js';
import { showBubble } from './bubble.js';
import { pickLine } from './lines.js';
import { playSound } from './sounds.js';
import { announcement, faceStill } from './announce.js';
import {
  connections,
  openConnectionCount,
  sendMessage,
  sendToOpenConnections,
} from '../host/connections.js';
import { timerDelay } from '../../shared/timer-delay.js';

export const rearmFactor = 1.2;
export const secondAlertFactor = 0.4;
const ALERT_MIN_MS = 8000;
const ANSWER_BUBBLE_MS = 5000;
const NO_HOST_BUBBLE_MS = 3000;
const STARTUP_QUERY_MS = 15000;
const STARTUP_EXTRA_ATTEMPTS = 8;
const TASK_QUERY_GAP_MS = 120000;
const POLL_MS = 600000;

export const initialBalanceState = Object.freeze({ armed: true, secondArmed: false });

// Watch key (socket URL, else label) → {armed, secondArmed}.
export const balanceStates = new Map();
export let playingAlert = null;
export let queuedAlert = null;
export let alertGeneration = 0;
let lastAutoQueryAt = 0;
let timersArmed = false;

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

export function amountNumber(value) {
  if (typeof value === 'number') return value;
  if (typeof value === 'string' && DECIMAL.test(value)) return Number(value);
  return NaN;
}

function asText(value) {
  return value === undefined || value === null ? '' : String(value);
}

export function currencySymbol(currency) {
  return currency === 'CNY' ? '¥' : asText(currency) + ' ';
}

function connectionLabel(connection) {
  return typeof connection?.label === 'string' ? connection.label : '';
}

export function handleBalance(message, connection) {
  const auto = message.auto === true;
  if (message.type === 'balance-error') {
    const reason = asText(message.reason);
    if (auto) recordTrace('balance', '查询失败', reason, '已静默');
    else showBubble('余额查询失败：' + reason, ANSWER_BUBBLE_MS);
    return;
  }
  const amount = amountNumber(message.amount);
  if (!auto) {
    showBubble('余额 ' + currencySymbol(message.currency) + asText(message.amount), ANSWER_BUBBLE_MS);
    return;
  }
  if (!petSettings.balance_alert) return;

  const label = connectionLabel(connection);
  const key = connection?.ws?.url || label;
  const stored = balanceStates.get(key) ?? initialBalanceState;
  const { state, alert } = stepBalanceState(stored, amount, petSettings.balance_threshold);
  balanceStates.set(key, { armed: state.armed, secondArmed: state.secondArmed });
  const amountText = String(amount);
  recordTrace('balance', label, amountText, alert ?? '未触发');
  if (!alert) return;

  if (playingAlert || queuedAlert) {
    recordTrace('balance', label, amountText, '已有提醒在播，丢弃');
    return;
  }
  let info = '余额 ' + currencySymbol(message.currency) + amountText;
  if (openConnectionCount() > 1 && label) info += ' · ' + label;
  const line = pickLine('low-balance');
  const composed = line ? { text: line.t, sub: info, face: line.face } : { text: info, face: null };

  if (announcement) {
    queuedAlert = composed;
    recordTrace('balance', label, composed.text, '排队等播报');
    return;
  }
  presentAlert(composed);
}

function alertDuration() {
  return Math.max(petSettings.bubble_ms, ALERT_MIN_MS);
}

export function presentAlert(alert) {
  if (stageFlags.working || stageFlags.edge || stageFlags.dragging) {
    playSound('low');
    showBubble(alert.text, alertDuration(), alert.sub);
    recordTrace('balance', '提醒', alert.text, '仅气泡（工作中/贴边/拖拽）');
    return;
  }
  playingAlert = alert;
  recordTrace('balance', '提醒', alert.text, '全套播报');
  render();
}

export function renderLowBalance() {
  if (!playingAlert) return;
  const alert = playingAlert;
  if (!playMotion('low-balance')) showStill(alert.face ? faceStill(alert.face) : dizzyStill);
  playSound('low');
  const duration = alertDuration();
  showBubble(alert.text, duration, alert.sub);
  alertGeneration += 1;
  const generation = alertGeneration;
  setTimeout(() => {
    if (alertGeneration !== generation) return;
    playingAlert = null;
    render();
  }, timerDelay(duration));
}

// Empties the waiting slot and hands its alert over (end of an announcement).
export function takeQueuedAlert() {
  const waiting = queuedAlert;
  queuedAlert = null;
  return waiting;
}

// Drops the playing and the waiting alert; the playing alert's pending end
// then does nothing.
export function clearAlerts() {
  queuedAlert = null;
  playingAlert = null;
  alertGeneration += 1;
}

export function resetBalanceWatch() {
  balanceStates.clear();
  clearAlerts();
  render();
}

export function queryBalanceManual() {
  for (const record of connections.values()) {
    if (!record.open) continue;
    sendMessage(record, { type: 'balance' });
    return;
  }
  showBubble('桌宠未连接 VREK', NO_HOST_BUBBLE_MS);
}

export function queryBalanceAuto(reason) {
  if (!petSettings.balance_alert) return false;
  const sent = sendToOpenConnections({ type: 'balance', auto: true });
  if (sent > 0) lastAutoQueryAt = Date.now();
  recordTrace('balance', '查询', reason, sent > 0 ? `已发往 ${sent} 条连接` : '无可用连接');
  return sent > 0;
}

export function queryBalanceAfterTask() {
  if (Date.now() - lastAutoQueryAt >= TASK_QUERY_GAP_MS) queryBalanceAuto('任务结束');
}

function startupBalanceQuery(attempt) {
  setTimeout(() => {
    if (!queryBalanceAuto('启动打底') && attempt < STARTUP_EXTRA_ATTEMPTS) {
      startupBalanceQuery(attempt + 1);
    }
  }, STARTUP_QUERY_MS);
}

function balancePoll() {
  setTimeout(() => {
    queryBalanceAuto('兜底轮询');
    balancePoll();
  }, POLL_MS);
}

// Armed once while the page script loads, before the page start runs.
export function armBalanceTimers() {
  if (timersArmed) return;
  timersArmed = true;
  startupBalanceQuery(0);
  balancePoll();
}
