// The page start: first picture, position, show, then settings, InitInfo and
// the host link; and the native events the pet page handles.
import { invoke } from '../../bridge/core.js';
import { listen } from '../../bridge/event.js';
import { requestHostShutdown, startConnectionTick } from '../host/connections.js';
import { applySettings } from '../narration/bubble.js';
import { loadLines } from '../narration/lines.js';
import { pollIdle, render, stageFlags } from './display.js';
import { menuTest } from './elements.js';
import {
  applySpriteLayout,
  edgeKey,
  handleLayoutChanged,
  positionKey,
  restorePosition,
  storageGet,
  storageRemove,
} from './placement.js';
import { loadMotions, normalStill, dizzyStill, runFrames, searchingStill, sitStill, startBlankFrameMonitor } from './player.js';
import { setTraceForwarding } from './trace.js';
import { DEFAULT_SETTINGS } from '../../shared/settings-record.js';

export const defaultSettings = DEFAULT_SETTINGS;

export let petSettings = { ...defaultSettings };
export let debugMode = false;
export let appVersion = '';
export let extraWsUrl = '';

// Replaces the whole copy, never single fields.
export function setPetSettings(settings) {
  petSettings = settings;
}

export function preloadPictures() {
  for (const path of [...runFrames, normalStill, searchingStill, dizzyStill, sitStill]) {
    const image = new Image();
    image.src = path;
    image.decode().catch(() => {});
  }
}

export async function loadInit() {
  try {
    try {
      petSettings = await invoke('get_settings');
    } catch {
      // The copy held so far stays.
    }
    applySettings();
    const info = await invoke('get_init');
    debugMode = Boolean(info.debug);
    if (debugMode) {
      menuTest.removeAttribute('hidden');
      startBlankFrameMonitor();
    }
    appVersion = info.version;
    extraWsUrl = info.ws_url;
    applySpriteLayout(info);
  } catch {
    // The host link starts all the same.
  }
  startConnectionTick();
}

function restoreEdge() {
  const side = storageGet(edgeKey);
  if (side) stageFlags.edge = side;
}

export async function startPet() {
  preloadPictures();
  await Promise.all([loadMotions(), loadLines()]);
  restoreEdge();
  render(true);
  restorePosition().then(() => invoke('show_pet').catch(() => {}));
  loadInit();
  pollIdle();
}

function subscribe(event, handler) {
  listen(event, ({ payload }) => handler(payload)).catch(() => {});
}

export function subscribeLayoutEvents() {
  subscribe('settings-changed', (settings) => {
    petSettings = settings;
    applySettings();
  });
  subscribe('layout-changed', (info) => handleLayoutChanged(info));
  subscribe('reset-position', () => {
    storageRemove(positionKey);
    restorePosition();
  });
}

// runTestCommand comes from the caller: the test commands bind page state
// when they load, so they load after the stage (see main.js).
export function subscribeControlEvents(runTestCommand) {
  subscribe('vrek-shutdown', () => requestHostShutdown());
  subscribe('trace-enabled', (on) => setTraceForwarding(Boolean(on)));
  subscribe('pet-test', (command) => runTestCommand(command));
}
