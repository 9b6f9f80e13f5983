// Fake of the pet page's leaves (the player, bubble, lines, sounds, trace,
// window, storage and the bridge): records every call the page's parts make,
// with a page state the test controls. The module's namespace serves as each
// of those parts' interface.
import { createPageState } from '../../../src/pet/page-state.js';
import { DEFAULT_SETTINGS } from '../../../src/shared/settings-record.js';
import { fromOutside, plainText } from '../../../src/pet/narration/bubble-text.js';
import { VERSION } from '../../project-version.mjs';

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
// The page state: start facts, settings copy, sprite geometry, stage flags.
export const state = createPageState();
state.appVersion = VERSION;
state.layout.spriteWidth = 200;
state.layout.bubbleMaxWidth = 216;
export const stageFlags = state.flags;
export function useSettings(changes) {
  state.settings = { ...DEFAULT_SETTINGS, ...changes };
}
export function setStartFacts(facts) {
  if ('debugMode' in facts) state.debugMode = facts.debugMode;
  if ('appVersion' in facts) state.appVersion = facts.appVersion;
  if ('extraWsUrl' in facts) state.extraWsUrl = facts.extraWsUrl;
}

// Display, for the host link alone.
export function refreshIdleStill() {
  note('refreshIdleStill');
}

// Her window and the page storage.
export const petWindow = {
  close: () => {
    note('closeWindow');
    return Promise.resolve();
  },
  outerPosition: () => Promise.resolve({ x: 10, y: 20 }),
  outerSize: () => Promise.resolve({ width: 300, height: 400 }),
};
export function storageRemove(key) {
  note('storageRemove', key);
}
export const storage = { get: () => null, set: () => {}, remove: storageRemove };

// Player: the clips in `motions`, no pools to pick from, the shortest waits.
export const motions = new Set(['done', 'low-balance']);
export let currentMotion = null;
export let displayMode = 'idle';
export let blankFrames = 0;
export const runDirection = 1;
export const motionLibrary = { byPool: new Map() };
export function snapshot() {
  return { mode: displayMode, action: currentMotion, blankFrames };
}
export function setBlankFrames(count) {
  blankFrames = count;
}
export function setDisplayMode(mode) {
  note('setDisplayMode', mode);
  displayMode = mode;
}
export function findMotion(id) {
  return motions.has(id) ? { id } : null;
}
export function pickMotion() {
  return null;
}
export function randomBetween(low) {
  return low;
}
export function startRunCycle() {}
export function stopRunCycle() {}
// What starting a clip or a sound costs: the test may make it take time.
let mediaWork = () => {};
export function whileMediaStarts(work) {
  mediaWork = work;
}
export function playMotion(id, options = {}) {
  note('playMotion', id, options);
  mediaWork();
  if (!motions.has(id)) return false;
  currentMotion = id;
  return true;
}
export function showStill(url, mirror = false) {
  note('showStill', url, mirror);
  currentMotion = null;
}

// Elements: a picture, a bubble and a menu that were never laid out or opened.
export const elements = {
  petImg: {
    offsetHeight: 0,
    getAttribute: () => null,
    getBoundingClientRect: () => ({ left: 0, width: 0, top: 0, height: 0 }),
  },
  bubbleEl: {
    offsetWidth: 0,
    offsetHeight: 0,
    getBoundingClientRect: () => ({ left: 0, width: 0, top: 0, height: 0 }),
    textContent: '',
    firstElementChild: null,
    querySelector: () => null,
    classList: { contains: () => false },
  },
  menuEl: { classList: { contains: () => false } },
};

// Trace.
export const traceRing = [];
export let forwarding = false;
export function setForwarding(on) {
  forwarding = Boolean(on);
}
export function recordTrace(type, tool, text, result) {
  note('trace', type, tool, text, result);
  traceRing.push({ t: Date.now(), type, tool, text, result });
  if (traceRing.length > 50) traceRing.shift();
}
export function snapshotTrace() {
  return { entries: [...traceRing], forwarding };
}
export function clearTrace() {
  traceRing.length = 0;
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

// Bubble: each call noted with its texts as they read, and once more as given
// (her words and the marked outside texts).
export function showBubble(text, ms, sub) {
  note('showBubble', plainText(text), ms, sub === undefined ? undefined : plainText(sub));
  note('bubbleTexts', text, sub);
}
export function applySettings() {
  note('applySettings');
}
export function hideBubble() {
  note('hideBubble');
}
export function onShow() {}
export function onChange() {}
export function shownBox() {
  return null;
}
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
  if (state.settings.lines === false) return null;
  const entries = linePools.get(pool);
  if (!entries || entries.length === 0) return null;
  const turn = turns.get(pool) ?? 0;
  turns.set(pool, turn + 1);
  return entries[turn % entries.length];
}
// The fake's lines stand for a user's lines file: texts from outside.
export function lineText(entry) {
  return fromOutside(entry.t);
}

// Sounds.
export let doneAudio = null;
export let lowAudio = null;
export function playSound(kind) {
  note('playSound', kind, state.settings.sound !== false);
  mediaWork();
}
export function playDoneSound() {
  playSound('done');
}
