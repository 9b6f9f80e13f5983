// The pet page's wiring: makes the parts that decide what she does, each
// after the parts it calls, over the leaves the caller made (the browser's
// objects, the bridge, and the parts that only play, paint, read files or
// keep the trace). Parts made earlier never reach a part made later: they
// write what they know into the page state and ask for a render, and the
// later parts register with them (the display's painters, the host link's
// message handlers) once both exist.
import { createDebugChannel } from './host/debug.js';
import { createHostLink } from './host/connections.js';
import { hostMessages } from './host/messages.js';
import { createAnnounce } from './narration/announce.js';
import { createBalance } from './narration/balance.js';
import { createCompletionPacing } from './narration/completion-pacing.js';
import { createWorking } from './narration/working.js';
import { createDisplay } from './stage/display.js';
import { createDrag } from './stage/drag.js';
import { createMenu } from './stage/menu.js';
import { createPlacement } from './stage/placement.js';
import { createShownAreas } from './stage/shown-areas.js';
import { createStart } from './stage/start.js';
import { createTestCommandRunner } from './stage/test-command-runner.js';
import { createViewport } from './stage/viewport.js';

// Registers with the host link the part and method each host message
// reaches (hostMessages writes which); the host link's tests route their
// fakes through it as well. Completions go through their pacing, which
// merges each into the announcement and shows a burst of them once. A part
// or method the table names and `parts` lacks fails the wiring, by its name.
/**
 * @param {HostLink} link
 * @param {{ completions: CompletionPacing, working: Working, balance: Balance, menu: Menu,
 *   placement: Placement, debug: DebugChannel }} parts
 */
export function routeHostMessages(link, parts) {
  for (const [type, { reaches }] of Object.entries(hostMessages)) {
    if (!reaches) continue;
    const [part, method] = reaches;
    const handler = parts[part]?.[method];
    if (typeof handler !== 'function') throw new Error(`the host message '${type}' reaches ${part}.${method}, which the wiring lacks`);
    link.onMessage(type, handler);
  }
}

/**
 * @typedef {object} PlacementWiringParts
 * @property {PageState} state
 * @property {Invoke} invoke
 * @property {PetWindow} petWindow
 * @property {PetElements} elements
 * @property {Window} win
 * @property {PetStorage} storage
 * @property {Bubble} bubble
 * @property {Display} display
 * @property {Player} player
 * @property {Sounds} sounds
 * @property {Balance} balance
 * @property {{ webUrl(): string }} host
 * @property {ShownAreas} [shownAreas]
 * @property {FaultReport} [faults]
 */

// Her menu with the hit area it reports, her placement, her drag and the
// viewport watch, wired to one another; the placement tests wire them so
// over fakes.
/** @param {PlacementWiringParts} parts */
export function wirePlacement(parts) {
  const { state, invoke, petWindow, elements, win, storage, bubble, display, player, sounds, balance, host } = parts;
  const { shownAreas, faults } = parts;
  const menu = createMenu({ invoke, elements, win, bubble, host, shownAreas, faults });
  const viewport = createViewport({ win, bubble, hitArea: menu });
  const placement = createPlacement({
    state,
    invoke,
    petWindow,
    elements,
    storage,
    bubble,
    hitArea: menu,
    render: display.render,
    faults,
  });
  const drag = createDrag({
    state,
    petWindow,
    elements,
    win,
    display,
    player,
    sounds,
    balance,
    placement,
    hitArea: menu,
    faults,
  });
  return { menu, viewport, placement, drag };
}

/**
 * @typedef {object} PetLeaves
 * @property {PageState} state
 * @property {Invoke} invoke
 * @property {Listen} listen
 * @property {Window} win
 * @property {PetElements} elements
 * @property {PetWindow} petWindow
 * @property {PetStorage} storage
 * @property {MakeSocket} makeSocket
 * @property {() => HTMLImageElement} makeImage
 * @property {PetMediaSource} mediaSource
 * @property {Player} player
 * @property {Bubble} bubble
 * @property {Lines} lines
 * @property {Sounds} sounds
 * @property {Trace} trace
 * @property {FaultReport} faults
 */

/** @param {PetLeaves} leaves */
export function wirePetPage(leaves) {
  const { state, invoke, listen, win, elements, petWindow, storage, makeSocket, makeImage } = leaves;
  const { mediaSource, player, bubble, lines, sounds, trace, faults } = leaves;

  // The one clock of every elapsed time of the page: a wall clock set back or
  // forward must move no pacing, spacing, retry or self-close. Wall-clock
  // time stays in the times the trace shows.
  const now = () => win.performance.now();
  const display = createDisplay({ state, player, invoke, faults });
  const stage = { render: display.render, playMotion: player.playMotion, showStill: player.showStill };
  const link = createHostLink({ state, invoke, now, makeSocket, petWindow, display, bubble, trace, faults });
  const balance = createBalance({ state, now, stage, bubble, lines, sounds, trace, link });
  const announce = createAnnounce({ state, now, stage, bubble, lines, sounds, balance });
  const completions = createCompletionPacing({ announce, now, faults });
  const working = createWorking({ state, invoke, now, stage, bubble, lines, trace, faults });
  const shownAreas = createShownAreas({ invoke, elements, win, bubble, faults });
  const { menu, viewport, placement, drag } = wirePlacement({
    state,
    invoke,
    petWindow,
    elements,
    win,
    storage,
    bubble,
    display,
    player,
    sounds,
    balance,
    host: { webUrl: () => state.host.webUrl },
    shownAreas,
    faults,
  });
  const runTestCommand = createTestCommandRunner({
    findMotion: player.findMotion,
    playMotion: player.playMotion,
    showStill: player.showStill,
    render: display.render,
    setLongIdle: display.setLongIdle,
    showDockedSide: placement.showDockedSide,
    dockToEdge: placement.dockToEdge,
    restorePosition: placement.restorePosition,
    forgetPosition: placement.forgetPosition,
    layoutBubble: bubble.layoutBubble,
    announceTask: announce.announceTask,
    setWorking: working.setWorking,
    handleProgress: working.handleProgress,
    sayLine: working.sayLine,
    clearAnnouncement: announce.clearAnnouncement,
    clearAlerts: balance.clearAlerts,
    openTest: () => invoke('open_test'),
    faults,
  });
  const start = createStart({
    state,
    invoke,
    listen,
    elements,
    makeImage,
    requestFrame: (fn) => win.requestAnimationFrame(fn),
    player,
    display,
    placement,
    bubble,
    lines,
    link,
    sounds,
    faults,
    controlEvents: {
      'vrek-shutdown': () => link.requestHostShutdown(),
      'trace-enabled': (on) => trace.setForwarding(Boolean(on)),
      'pet-test': (command) => runTestCommand(command),
      // Makes her media again once the engine has lost them.
      'network-process-ended': () => {
        mediaSource.forgetAll();
        sounds.remakeSounds();
        player.replayLoadingClip();
      },
    },
  });
  const debug = createDebugChannel({
    state,
    invoke,
    win,
    elements,
    petWindow,
    display,
    player,
    sounds,
    balance,
    trace,
    link,
    runTestCommand,
    replaceSettings: start.replaceSettings,
    faults,
  });

  display.registerPainter('announce', announce.renderAnnouncement);
  display.registerPainter('lowBalance', balance.renderLowBalance);
  // The bubble stays on the part of her window that her monitor shows; a
  // monitor may have come or gone since the window last moved.
  bubble.onShow(() => placement.noteShownPart());
  bubble.onChange(() => shownAreas.reportShownAreas());

  routeHostMessages(link, { completions, working, balance, menu, placement, debug });

  return { display, link, balance, announce, working, placement, drag, menu, viewport, runTestCommand, debug, start };
}
