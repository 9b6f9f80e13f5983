// The display state machine: picks one state from the page state's stage
// flags, and on a change (or when forced) cancels the old state's timers and
// starts the new state's picture program. Narration's states are painted by
// the painters narration registers.
import { createFaultReport } from '../../shared/fault-report.js';
import { edgeHoldStill, normalStill, searchingStill } from '../assets.js';

const idleDelayMs = [25000, 70000];
const longIdleRunMs = [60000, 120000];
const longIdleThresholdMs = 300000;
const idlePollMs = 5000;
const longIdlePollMs = 1000;
const edgeMotion = 'edge-lean';

function modeOf(state) {
  if (state === 'drag') return 'running';
  if (state.startsWith('announce:') || state === 'lowBalance') return 'task';
  return 'idle';
}

/**
 * @typedef {object} DisplayParts
 * @property {PageState} state
 * @property {Player} player
 * @property {Invoke} invoke
 * @property {Timers} [timers]
 * @property {FaultReport} [faults]
 */

// state: the page state (flags, host); player: the visual player; invoke:
// the bridge; timers: setTimeout, clearTimeout; faults: the fault report.
//
// It owns the long-idle flag of the page state.
/** @param {DisplayParts} parts */
export function createDisplay({ state, player, invoke, timers = globalThis, faults = createFaultReport() }) {
  const stageFlags = state.flags;
  // State name ('announce', 'lowBalance') → the painter that starts its picture.
  const painters = new Map();
  let shownState = '';
  let idleTimer = null;
  let longIdleTimer = null;
  let lastIdleMotion = null;
  let lastLongIdleMotion = null;

  function computeShownState() {
    if (stageFlags.dragging) return 'drag';
    if (stageFlags.edge) return `edge:${stageFlags.edge}`;
    if (stageFlags.announcement !== null) return `announce:${stageFlags.announcement}`;
    if (stageFlags.alertPlaying) return 'lowBalance';
    if (stageFlags.working) return 'working';
    if (stageFlags.longIdle) return 'longIdle';
    return 'idle';
  }

  function registerPainter(name, paint) {
    painters.set(name, paint);
  }

  function paint(name) {
    painters.get(name)?.();
  }

  function cancelTimers() {
    timers.clearTimeout(idleTimer);
    timers.clearTimeout(longIdleTimer);
    idleTimer = null;
    longIdleTimer = null;
  }

  function render(force = false) {
    const next = computeShownState();
    if (!force && next === shownState) return;
    shownState = next;
    player.setDisplayMode(modeOf(next));
    cancelTimers();
    if (next !== 'drag') player.stopRunCycle();
    if (next === 'drag') player.startRunCycle(player.runDirection);
    else if (next.startsWith('edge:')) renderEdge(next.endsWith('right'));
    else if (next.startsWith('announce:')) paint('announce');
    else if (next === 'lowBalance') paint('lowBalance');
    else if (next === 'working') renderWorking();
    else if (next === 'longIdle') renderLongIdle();
    else renderIdle();
  }

  function renderEdge(mirror) {
    const onEnd = () => {
      if (shownState.startsWith('edge:')) player.showStill(edgeHoldStill, mirror);
    };
    if (!player.playMotion(edgeMotion, { mirror, onEnd })) player.showStill(edgeHoldStill, mirror);
  }

  function renderWorking() {
    const pool = player.motionLibrary.byPool.get('working') ?? [];
    const intro = pool.find((e) => e.role === 'intro');
    const follow = intro?.next ? intro.next : player.pickMotion('working')?.id;
    if (intro) {
      player.playMotion(intro.id, {
        onEnd: () => {
          if (shownState === 'working' && follow) player.playMotion(follow, { loop: true });
        },
      });
    } else if (follow) {
      player.playMotion(follow, { loop: true });
    } else {
      player.showStill(normalStill);
    }
  }

  function renderLongIdle() {
    const pick = player.pickMotion('long-idle', lastLongIdleMotion);
    if (!pick) {
      player.showStill(normalStill);
      return;
    }
    lastLongIdleMotion = pick.id;
    player.playMotion(pick.id, { loop: true });
    longIdleTimer = timers.setTimeout(() => {
      if (shownState === 'longIdle') renderLongIdle();
    }, player.randomBetween(...longIdleRunMs));
  }

  function renderIdle() {
    player.showStill(idleStill());
    armIdleTimer();
  }

  function armIdleTimer() {
    timers.clearTimeout(idleTimer);
    idleTimer = timers.setTimeout(() => {
      idleTimer = null;
      if (shownState !== 'idle') return;
      const pick = player.pickMotion('idle', lastIdleMotion);
      if (!pick) {
        armIdleTimer();
        return;
      }
      lastIdleMotion = pick.id;
      player.playMotion(pick.id, {
        onEnd: () => {
          if (shownState !== 'idle') return;
          player.showStill(idleStill());
          armIdleTimer();
        },
      });
    }, player.randomBetween(...idleDelayMs));
  }

  function idleStill() {
    return state.host.disconnected ? searchingStill : normalStill;
  }

  function refreshIdleStill() {
    if (shownState === 'idle' && player.currentMotion === null) player.showStill(idleStill());
  }

  // Whether the user has been away long, shown at once when it changes.
  function setLongIdle(on) {
    if (on === stageFlags.longIdle) return;
    stageFlags.longIdle = on;
    render();
  }

  async function pollIdle() {
    let delay = idlePollMs;
    try {
      const idle = await invoke('system_idle_ms');
      const longIdle = !stageFlags.working && idle >= longIdleThresholdMs;
      setLongIdle(longIdle);
      if (stageFlags.longIdle) delay = longIdlePollMs;
    } catch (err) {
      // Unknown idle time: keep the flags, poll again at the normal pace.
      faults.unlessRefusal('idle time not read', err);
    }
    timers.setTimeout(pollIdle, delay);
  }

  return {
    get shownState() {
      return shownState;
    },
    computeShownState,
    registerPainter,
    render,
    idleStill,
    refreshIdleStill,
    setLongIdle,
    pollIdle,
  };
}
