// The display state machine: picks one state from the stage flags and
// narration's inputs, and on a change (or when forced) cancels the old
// state's timers and starts the new state's picture program.
import { invoke } from '../../bridge/core.js';
import { stageFlags } from './flags.js';
import { disconnected } from '../host/connections.js';
import { announcement, announcementOutcome, renderAnnouncement } from '../narration/announce.js';
import { playingAlert, renderLowBalance } from '../narration/balance.js';
import {
  currentMotion,
  motionLibrary,
  normalStill,
  pickMotion,
  playMotion,
  randomBetween,
  runDirection,
  searchingStill,
  setDisplayMode,
  showStill,
  startRunCycle,
  stopRunCycle,
} from './player.js';

export { stageFlags };

export const idleDelayMs = [25000, 70000];
export const longIdleRunMs = [60000, 120000];
export const longIdleThresholdMs = 300000;
export const idlePollMs = 5000;
export const longIdlePollMs = 1000;
export const edgeMotion = 'edge-lean';
export const edgeHoldStill = '/动作/edge-lean-hold.webp';

export let shownState = '';
export let spriteWidth = 0;
export let bubbleMaxWidth = 180;

let idleTimer = null;
let longIdleTimer = null;
let lastIdleMotion = null;
let lastLongIdleMotion = null;

export function setSpriteGeometry(width, maxBubbleWidth) {
  spriteWidth = width;
  bubbleMaxWidth = maxBubbleWidth;
}

export function computeShownState() {
  if (stageFlags.dragging) return 'drag';
  if (stageFlags.edge) return `edge:${stageFlags.edge}`;
  if (announcement !== null && announcement !== undefined) {
    return `announce:${announcementOutcome(announcement)}`;
  }
  if (playingAlert !== null && playingAlert !== undefined) return 'lowBalance';
  if (stageFlags.working) return 'working';
  if (stageFlags.longIdle) return 'longIdle';
  return 'idle';
}

function modeOf(state) {
  if (state === 'drag') return 'running';
  if (state.startsWith('announce:') || state === 'lowBalance') return 'task';
  return 'idle';
}

function cancelTimers() {
  clearTimeout(idleTimer);
  clearTimeout(longIdleTimer);
  idleTimer = null;
  longIdleTimer = null;
}

export function render(force = false) {
  const state = computeShownState();
  if (!force && state === shownState) return;
  shownState = state;
  setDisplayMode(modeOf(state));
  cancelTimers();
  if (state !== 'drag') stopRunCycle();
  if (state === 'drag') startRunCycle(runDirection);
  else if (state.startsWith('edge:')) renderEdge(state.endsWith('right'));
  else if (state.startsWith('announce:')) renderAnnouncement();
  else if (state === 'lowBalance') renderLowBalance();
  else if (state === 'working') renderWorking();
  else if (state === 'longIdle') renderLongIdle();
  else renderIdle();
}

export function renderEdge(mirror) {
  const onEnd = () => {
    if (shownState.startsWith('edge:')) showStill(edgeHoldStill, mirror);
  };
  if (!playMotion(edgeMotion, { mirror, onEnd })) showStill(edgeHoldStill, mirror);
}

export function renderWorking() {
  const pool = motionLibrary.byPool.get('working') ?? [];
  const intro = pool.find((e) => e.role === 'intro');
  const follow = intro?.next ? intro.next : pickMotion('working')?.id;
  if (intro) {
    playMotion(intro.id, {
      onEnd: () => {
        if (shownState === 'working' && follow) playMotion(follow, { loop: true });
      },
    });
  } else if (follow) {
    playMotion(follow, { loop: true });
  } else {
    showStill(normalStill);
  }
}

export function renderLongIdle() {
  const pick = pickMotion('long-idle', lastLongIdleMotion);
  if (!pick) {
    showStill(normalStill);
    return;
  }
  lastLongIdleMotion = pick.id;
  playMotion(pick.id, { loop: true });
  longIdleTimer = setTimeout(() => {
    if (shownState === 'longIdle') renderLongIdle();
  }, randomBetween(...longIdleRunMs));
}

export function renderIdle() {
  showStill(idleStill());
  armIdleTimer();
}

export function armIdleTimer() {
  clearTimeout(idleTimer);
  idleTimer = setTimeout(() => {
    idleTimer = null;
    if (shownState !== 'idle') return;
    const pick = pickMotion('idle', lastIdleMotion);
    if (!pick) {
      armIdleTimer();
      return;
    }
    lastIdleMotion = pick.id;
    playMotion(pick.id, {
      onEnd: () => {
        if (shownState !== 'idle') return;
        showStill(idleStill());
        armIdleTimer();
      },
    });
  }, randomBetween(...idleDelayMs));
}

export function idleStill() {
  return disconnected ? searchingStill : normalStill;
}

export function refreshIdleStill() {
  if (shownState === 'idle' && currentMotion === null) showStill(idleStill());
}

export async function pollIdle() {
  let delay = idlePollMs;
  try {
    const idle = await invoke('system_idle_ms');
    const longIdle = !stageFlags.working && idle >= longIdleThresholdMs;
    if (longIdle !== stageFlags.longIdle) {
      stageFlags.longIdle = longIdle;
      render();
    }
    if (stageFlags.longIdle) delay = longIdlePollMs;
  } catch {
    // Unknown idle time: keep the flags, poll again at the normal pace.
  }
  setTimeout(pollIdle, delay);
}

export function setSpriteWidth(width) {
  spriteWidth = width;
}

export function setBubbleMaxWidth(width) {
  bubbleMaxWidth = width;
}
