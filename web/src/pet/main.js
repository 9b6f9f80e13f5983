// The pet page script: the one place that knows every part of the page. It
// makes the parts, hands each the small interfaces of the others it calls,
// and then runs the start. A part made further down is reached through arrow
// functions, which run only once every part has been made.
import { invoke } from '../bridge/core.js';
import { listen } from '../bridge/event.js';
import { getCurrentWindow } from '../bridge/window.js';
import { createDebugChannel } from './host/debug.js';
import { createHostLink } from './host/connections.js';
import { createAnnounce } from './narration/announce.js';
import { createBalance } from './narration/balance.js';
import { createBubble } from './narration/bubble.js';
import { createLines } from './narration/lines.js';
import { createSounds } from './narration/sounds.js';
import { createWorking } from './narration/working.js';
import { createPageState } from './page-state.js';
import { createDisplay } from './stage/display.js';
import { createDrag } from './stage/drag.js';
import { findPetElements } from './stage/elements.js';
import { createMediaSource } from './stage/media-source.js';
import { createMenu } from './stage/menu.js';
import { createPlacement } from './stage/placement.js';
import { createPlayer } from './stage/player.js';
import { createStart } from './stage/start.js';
import { createStorage } from './stage/storage.js';
import { createTestCommandRunner } from './stage/test-command-runner.js';
import { createTrace } from './stage/trace.js';

const state = createPageState();
const elements = findPetElements(document);
const petWindow = getCurrentWindow();
const fetchImpl = (path) => fetch(path);
const makeImage = () => new Image();

const trace = createTrace({ state, invoke });
const mediaSource = createMediaSource({
  fetchImpl,
  createObjectUrl: (blob) => URL.createObjectURL(blob),
  revokeObjectUrl: (url) => URL.revokeObjectURL(url),
});
const player = createPlayer({
  elements,
  mediaSource,
  fetchImpl,
  requestFrame: (fn) => requestAnimationFrame(fn),
  makeImage,
});
const display = createDisplay({
  state,
  player,
  invoke,
  narration: {
    announcementOutcome: () => announce.currentOutcome(),
    alertPlaying: () => balance.playingAlert !== null,
    renderAnnouncement: () => announce.renderAnnouncement(),
    renderLowBalance: () => balance.renderLowBalance(),
  },
  host: { isDisconnected: () => link.disconnected },
});
const bubble = createBubble({ state, bubbleEl: elements.bubbleEl, doc: document, win: window });
const lines = createLines({ state, invoke, fetchImpl });
const sounds = createSounds({ state, mediaSource, makeAudio: () => new Audio() });

const stage = {
  render: (force) => display.render(force),
  playMotion: (id, options) => player.playMotion(id, options),
  showStill: (url, mirror) => player.showStill(url, mirror),
};
const announcing = { active: () => announce.announcement !== null };
const balance = createBalance({
  state,
  stage,
  bubble,
  lines,
  sounds,
  trace,
  announce: announcing,
  link: {
    firstOpenConnection: () => link.firstOpenConnection(),
    openConnectionCount: () => link.openConnectionCount(),
    sendMessage: (record, message) => link.sendMessage(record, message),
    sendToOpenConnections: (message) => link.sendToOpenConnections(message),
  },
});
const announce = createAnnounce({ state, stage, bubble, lines, sounds, balance });
const working = createWorking({ state, invoke, stage, bubble, lines, trace, announce: announcing });

const menu = createMenu({
  invoke,
  elements,
  win: window,
  bubble,
  host: { webUrl: () => link.hostWebUrl },
});
const placement = createPlacement({
  state,
  invoke,
  petWindow,
  elements,
  storage: createStorage(globalThis.localStorage),
  bubble,
  hitArea: menu,
});
const drag = createDrag({
  state,
  petWindow,
  elements,
  win: window,
  display,
  player,
  sounds,
  balance,
  placement,
  hitArea: menu,
});

const runTestCommand = createTestCommandRunner({
  findMotion: (id) => player.findMotion(id),
  playMotion: player.playMotion,
  showStill: player.showStill,
  render: display.render,
  stageFlags: state.flags,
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
});

const debug = createDebugChannel({
  state,
  invoke,
  win: window,
  elements,
  petWindow,
  display,
  player,
  sounds,
  bubble,
  balance,
  trace,
  link: {
    sendToOpenConnections: (message) => link.sendToOpenConnections(message),
    requestHostShutdown: () => link.requestHostShutdown(),
  },
  runTestCommand,
});
const link = createHostLink({
  state,
  invoke,
  makeSocket: (url) => new WebSocket(url),
  petWindow,
  stage: {
    refreshIdleStill: display.refreshIdleStill,
    forgetPosition: placement.forgetPosition,
    restorePosition: placement.restorePosition,
    showWebUrlItem: menu.setHostWebUrlShown,
  },
  bubble,
  trace,
  narration: {
    announceTask: announce.announceTask,
    setWorking: working.setWorking,
    handleProgress: working.handleProgress,
    handleBalance: balance.handleBalance,
  },
  debug,
});

const start = createStart({
  state,
  invoke,
  listen,
  elements,
  makeImage,
  player,
  display,
  placement,
  bubble,
  lines,
  link,
  trace,
  sounds,
  runTestCommand,
  remakeMedia: () => {
    mediaSource.forgetAll();
    sounds.remakeSounds();
    player.replayLoadingClip();
  },
});

balance.armBalanceTimers();
drag.attachPointerHandlers();
start.subscribeLayoutEvents();
menu.attachMenuHandlers();
menu.attachViewportHandler();
start.subscribeControlEvents();
start.startPet();
