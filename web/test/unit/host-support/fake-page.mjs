// Fake of the pet stage, bubble, lines, sounds and the bridge: records every
// call the host link and narration make, with settings the test controls.
import { DEFAULT_SETTINGS } from '../../../src/shared/settings-record.js';

export const calls = [];
export function callsOf(name) {
  return calls.filter((call) => call[0] === name).map((call) => call.slice(1));
}
export function clearCalls() {
  calls.length = 0;
}
function note(name, ...args) {
  calls.push([name, ...args]);
}

// Bridge.
export const commands = new Map();
export function invoke(cmd, args = {}) {
  note('invoke', cmd, args);
  const handler = commands.get(cmd);
  if (!handler) return Promise.resolve(null);
  try {
    return Promise.resolve(handler(args));
  } catch (error) {
    return Promise.reject(error);
  }
}
export async function listen() {
  return () => {};
}
export function getCurrentWindow() {
  return petWindow;
}
export class PhysicalPosition {}
export class LogicalPosition {}

// Start facts and settings.
export const defaultSettings = DEFAULT_SETTINGS;
export let petSettings = { ...defaultSettings };
export let debugMode = false;
export let appVersion = '0.3.3';
export let extraWsUrl = '';
export function setPetSettings(settings) {
  petSettings = settings;
}
export function useSettings(changes) {
  petSettings = { ...defaultSettings, ...changes };
}
export function setStartFacts(facts) {
  if ('debugMode' in facts) debugMode = facts.debugMode;
  if ('appVersion' in facts) appVersion = facts.appVersion;
  if ('extraWsUrl' in facts) extraWsUrl = facts.extraWsUrl;
}

// Display state machine: the test may plug in a renderer of its own.
export const stageFlags = { dragging: false, working: false, longIdle: false, edge: null };
export let shownState = '';
export let spriteWidth = 200;
export let bubbleMaxWidth = 216;
export const display = { renderImpl: null };
export function render(force = false) {
  note('render', force);
  const next = display.renderImpl?.(force, shownState);
  if (typeof next === 'string') shownState = next;
}
export function refreshIdleStill() {
  note('refreshIdleStill');
}

// Placement.
export const positionKey = 'mochito-position-v2';
export const petWindow = {
  close: () => {
    note('closeWindow');
    return Promise.resolve();
  },
  outerPosition: () => Promise.resolve({ x: 10, y: 20 }),
  outerSize: () => Promise.resolve({ width: 300, height: 400 }),
};
export function restorePosition() {
  note('restorePosition');
  return Promise.resolve();
}
export function setHostWebUrlShown() {
  note('setHostWebUrlShown');
}
export function storageRemove(key) {
  note('storageRemove', key);
}

// Player.
export const normalStill = '/立绘/表情/平常.webp';
export const searchingStill = '/立绘/表情/寻找.webp';
export const dizzyStill = '/立绘/表情/晕.webp';
export const sitStill = '/立绘/表情/坐下.webp';
export const motions = new Set(['done', 'low-balance']);
export let currentMotion = null;
export let displayMode = 'idle';
export let blankFrames = 0;
export function setBlankFrames(count) {
  blankFrames = count;
}
export function playMotion(id, options = {}) {
  note('playMotion', id, options);
  if (!motions.has(id)) return false;
  currentMotion = id;
  return true;
}
export function showStill(url, mirror = false) {
  note('showStill', url, mirror);
  currentMotion = null;
}

// Elements: absent outside a page.
export const petImg = null;
export const bubbleEl = null;
export const menuEl = null;

// Trace.
export const traceRing = [];
export function recordTrace(type, tool, text, result) {
  note('trace', type, tool, text, result);
  traceRing.push({ t: Date.now(), type, tool, text, result });
  if (traceRing.length > 50) traceRing.shift();
}
export function traces(type) {
  return callsOf('trace')
    .filter((entry) => type === undefined || entry[0] === type)
    .map(([, tool, text, result]) => [tool, text, result]);
}

// Test commands.
export function runTestCommand(command) {
  note('runTestCommand', command);
}

// Bubble.
export function showBubble(text, ms, sub) {
  note('showBubble', text, ms, sub);
}
export function applySettings() {
  note('applySettings');
}
export function layoutBubble() {}
export function lastBubble() {
  return callsOf('showBubble').at(-1);
}

// Lines: each pool answers its lines in turn; lines off answers null.
export const linePools = new Map();
const turns = new Map();
export function clearLines() {
  linePools.clear();
  turns.clear();
}
export function pickLine(pool) {
  note('pickLine', pool);
  if (petSettings.lines === false) return null;
  const entries = linePools.get(pool);
  if (!entries || entries.length === 0) return null;
  const turn = turns.get(pool) ?? 0;
  turns.set(pool, turn + 1);
  return entries[turn % entries.length];
}

// Sounds.
export const doneSoundPath = '/音效/任务完成.mp3';
export const lowSoundPath = '/音效/余额快用光了.mp3';
export let doneAudio = null;
export let lowAudio = null;
export function playSound(kind) {
  note('playSound', kind, petSettings.sound !== false);
}
export function playDoneSound() {
  playSound('done');
}
export function ensureSounds() {}
