// The page start: first picture, position, show, then settings, InitInfo and
// the host link; and the native events the pet page handles. It owns the
// page's copy of the settings and the start facts of the page state.
import { createFaultReport } from '../../shared/fault-report.js';
import { dizzyStill, normalStill, runFrames, searchingStill, sitStill } from '../assets.js';

const FIRST_PICTURE_WAIT_MS = 1000;

/**
 * @typedef {object} StartParts
 * @property {PageState} state
 * @property {Invoke} invoke
 * @property {Listen} listen
 * @property {PetElements} elements
 * @property {() => HTMLImageElement} makeImage
 * @property {RequestFrame} requestFrame
 * @property {Timers} [timers]
 * @property {Player} player
 * @property {Display} display
 * @property {Placement} placement
 * @property {Bubble} bubble
 * @property {Lines} lines
 * @property {HostLink} link
 * @property {Sounds} sounds
 * @property {Record<string, (payload: any) => void>} controlEvents native event name to its handler
 * @property {FaultReport} [faults]
 */

/** @param {StartParts} parts */
export function createStart({
  state,
  invoke,
  listen,
  elements,
  makeImage,
  requestFrame,
  timers = globalThis,
  player,
  display,
  placement,
  bubble,
  lines,
  link,
  sounds,
  controlEvents,
  faults = createFaultReport(),
}) {
  function preloadPictures() {
    for (const path of [...runFrames, normalStill, searchingStill, dizzyStill, sitStill]) {
      const image = makeImage();
      image.src = path;
      image.decode().catch(faults.ignoreRefusal('picture not decoded ahead'));
    }
  }

  // The settings record in force, replaced as a whole and applied at once.
  function replaceSettings(settings) {
    state.settings = settings;
    bubble.applySettings();
  }

  async function loadInit() {
    let settings = state.settings;
    try {
      settings = await invoke('get_settings');
    } catch (err) {
      faults.unlessRefusal('settings not read; the copy held so far stays', err);
    }
    try {
      replaceSettings(settings);
      const info = await invoke('get_init');
      state.debugMode = Boolean(info.debug);
      if (state.debugMode) {
        elements.menuTest.removeAttribute('hidden');
        player.startBlankFrameMonitor();
      }
      state.appVersion = info.version;
      state.extraWsUrl = info.ws_url;
      placement.applySpriteLayout(info);
    } catch (err) {
      // get_init refuses before the native side has laid the window out
      // once; the host link starts all the same.
      faults.unlessRefusal('start facts not read', err);
    }
    link.startConnectionTick();
  }

  // fn runs once her first picture has been painted: after the second
  // animation frame from now, or after a second when no frame comes.
  function afterFirstPicture(fn) {
    let done = false;
    const once = () => {
      if (done) return;
      done = true;
      fn();
    };
    requestFrame(() => requestFrame(once));
    timers.setTimeout(once, FIRST_PICTURE_WAIT_MS);
  }

  async function startPet() {
    placement.restoreEdge();
    // Her position is found while the motions and lines load: both wait on
    // the native side, and she is shown only once both are done.
    const placed = placement.restorePosition();
    await Promise.all([player.loadMotions(), lines.loadLines()]);
    display.render(true);
    placed.then(async () => {
      await invoke('show_pet').catch(faults.ignoreRefusal('window not shown'));
      // Right after her first picture, so that neither delays it: the other
      // pictures' loads would queue before her first still's, and the media
      // engine's start blocks the page (and so is not left for a first press
      // on her either).
      afterFirstPicture(() => {
        preloadPictures();
        sounds.prepareSounds();
      });
    });
    loadInit();
    display.pollIdle();
  }

  function subscribe(event, handler) {
    // A refused subscription leaves the page deaf to the event: never expected.
    listen(event, ({ payload }) => handler(payload)).catch((err) => faults.report(`not listening to ${event}`, err));
  }

  function subscribeLayoutEvents() {
    subscribe('settings-changed', replaceSettings);
    subscribe('layout-changed', (info) => placement.handleLayoutChanged(info));
    subscribe('reset-position', () => placement.resetPosition());
  }

  function subscribeControlEvents() {
    for (const [event, handler] of Object.entries(controlEvents)) subscribe(event, handler);
  }

  return { preloadPictures, loadInit, startPet, replaceSettings, subscribeLayoutEvents, subscribeControlEvents };
}
