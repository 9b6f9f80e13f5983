// The pet page script: makes the page's leaves over the browser (the
// elements, the bridge, the window, the media player, the bubble, lines,
// sounds and trace), hands them to the page's wiring, and then runs the start.
import { invoke } from '../bridge/core.js';
import { listen } from '../bridge/event.js';
import { getCurrentWindow } from '../bridge/window.js';
import { createFaultReport } from '../shared/fault-report.js';
import { createSocketMaker } from './host/sockets.js';
import { createBubble } from './narration/bubble.js';
import { createLines } from './narration/lines.js';
import { createSounds } from './narration/sounds.js';
import { createPageState } from './page-state.js';
import { findPetElements } from './stage/elements.js';
import { createMediaSource } from './stage/media-source.js';
import { createPlayer } from './stage/player.js';
import { createStorage } from './stage/storage.js';
import { createTrace } from './stage/trace.js';
import { wirePetPage } from './wire-page.js';

const state = createPageState();
const faults = createFaultReport();
const elements = findPetElements(document);
const fetchImpl = (path) => fetch(path);
const makeImage = () => new Image();
const mediaSource = createMediaSource({
  fetchImpl,
  createObjectUrl: (blob) => URL.createObjectURL(blob),
  revokeObjectUrl: (url) => URL.revokeObjectURL(url),
  faults,
});

const { balance, drag, menu, viewport, start } = wirePetPage({
  state,
  invoke,
  listen,
  win: window,
  elements,
  petWindow: getCurrentWindow(),
  storage: createStorage(globalThis.localStorage, faults),
  makeSocket: createSocketMaker(WebSocket),
  makeImage,
  mediaSource,
  player: createPlayer({
    elements,
    mediaSource,
    fetchImpl,
    requestFrame: (fn) => requestAnimationFrame(fn),
    makeImage,
    faults,
  }),
  bubble: createBubble({ state, bubbleEl: elements.bubbleEl, doc: document, win: window }),
  lines: createLines({ state, invoke, fetchImpl, faults }),
  sounds: createSounds({ state, mediaSource, makeAudio: () => new Audio(), faults }),
  trace: createTrace({ state, invoke, faults }),
  faults,
});

balance.armBalanceTimers();
drag.attachPointerHandlers();
start.subscribeLayoutEvents();
menu.attachMenuHandlers();
viewport.attachViewportHandler();
start.subscribeControlEvents();
start.startPet();
