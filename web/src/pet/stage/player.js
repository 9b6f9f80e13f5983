// The visual player: every picture on the stage goes through showStill,
// playMotion or startRunCycle. A generation counter lets only the latest
// request change the picture; clips load in the hidden one of two layers and
// are revealed only once they have a decoded frame, so nothing flashes blank.
// A layer that leaves the picture is emptied, never while it prerolls. The
// motion list and the blank-frame watch are parts of their own.
import { clipPath, runFrames } from '../assets.js';
import { createBlankFrameWatch } from './blank-frame-watch.js';
import { createMotionLibrary } from './motion-library.js';
import { isPrerolling, tearDown, whenSettled } from './video-layer.js';
import { createFaultReport } from '../../shared/fault-report.js';

const fastMs = 600;
const hardMs = 15000;
const runFramePeriodMs = 83;
export const endWatchMs = 500;
const endSlackS = 0.1; // about a frame and a half at 15 frames a second

function isVideoReady(layer) {
  return Boolean(layer) && layer.readyState >= 2 && layer.videoWidth > 0;
}

const readinessEvents = ['loadeddata', 'canplay', 'playing'];

// Ends exactly once: true when the layer has a decoded frame while the request
// is still current, false on a stale request, an error or the hard limit.
// options.faults: the fault report.
export function waitForVideoReady(layer, isCurrent, options = {}) {
  const {
    faults = createFaultReport(),
    fastMs: fast = fastMs,
    hardMs: hard = hardMs,
    setTimer = (fn, ms) => setTimeout(fn, ms),
    clearTimer = (id) => clearTimeout(id),
  } = options;
  return new Promise((resolve) => {
    let ended = false;
    let fastTimer;
    let hardTimer;
    let frameRequest = null;
    const check = () => {
      if (ended) return;
      if (!isCurrent()) finish(false);
      else if (isVideoReady(layer)) finish(true);
    };
    const fail = () => finish(false);
    function finish(result) {
      if (ended) return;
      ended = true;
      clearTimer(fastTimer);
      clearTimer(hardTimer);
      // A frame callback left pending keeps the engine updating the page at
      // every display refresh, long after the clip has gone.
      if (frameRequest !== null) {
        try {
          layer.cancelVideoFrameCallback(frameRequest);
        } catch (err) {
          faults.unlessRefusal('frame callback not cancelled', err);
        }
      }
      for (const name of readinessEvents) layer.removeEventListener(name, check);
      layer.removeEventListener('error', fail);
      resolve(result);
    }
    for (const name of readinessEvents) layer.addEventListener(name, check);
    layer.addEventListener('error', fail);
    if (typeof layer.requestVideoFrameCallback === 'function') {
      try {
        frameRequest = layer.requestVideoFrameCallback(check);
      } catch (err) {
        // The events and the timers still end the wait.
        faults.unlessRefusal('no frame callback', err);
      }
    }
    fastTimer = setTimer(check, fast);
    hardTimer = setTimer(fail, hard);
    check();
  });
}

function mirrorTransform(mirror) {
  return mirror ? 'scaleX(-1)' : 'scaleX(1)';
}

/**
 * @typedef {object} PlayerParts
 * @property {PetElements} elements
 * @property {PetMediaSource} mediaSource
 * @property {FetchImpl} fetchImpl
 * @property {() => number} [random]
 * @property {Timers} [timers]
 * @property {RequestFrame} requestFrame
 * @property {(() => HTMLImageElement) | null} [makeImage]
 * @property {FaultReport} [faults]
 */

// makeImage() gives an off-screen image for preloading; without one, stills
// show without waiting for a decode.
/** @param {PlayerParts} parts */
export function createPlayer({
  elements,
  mediaSource,
  fetchImpl,
  random = Math.random,
  timers = globalThis,
  requestFrame,
  makeImage = null,
  faults = createFaultReport(),
}) {
  const { petImg, videoLayers } = elements;
  const library = createMotionLibrary({ fetchImpl, random, faults });
  const blankFrameWatch = createBlankFrameWatch({ elements, requestFrame });

  let playerGeneration = 0;
  let currentMotion = null;
  let visibleVideo = null;
  let displayMode = 'idle';
  let runDirection = 'left';
  let runFrameIndex = 0;

  let pendingEnded = null;
  let currentRequest = null; // {id, options, layer} of the latest clip request
  let runTimer = null;
  const preloadImage = makeImage ? makeImage() : null;

  function setDisplayMode(mode) {
    displayMode = mode;
  }

  function detachEnded() {
    if (!pendingEnded) return;
    pendingEnded.layer.removeEventListener('ended', pendingEnded.handler);
    timers.clearTimeout(pendingEnded.watch);
    pendingEnded = null;
  }

  // The engine can lose a clip's end: its position stops on the last frame
  // and no 'ended' comes. A position that stands still at the end of a
  // playing clip counts as the end.
  function watchForLostEnd(layer, handler) {
    let lastPosition = -1;
    const check = () => {
      if (pendingEnded?.handler !== handler) return;
      const position = layer.currentTime;
      const atEnd = Number.isFinite(layer.duration) && layer.duration - position < endSlackS;
      if (atEnd && position === lastPosition && !layer.paused) {
        handler();
        return;
      }
      lastPosition = position;
      pendingEnded.watch = timers.setTimeout(check, endWatchMs);
    };
    pendingEnded.watch = timers.setTimeout(check, endWatchMs);
  }

  function preloadStill(url) {
    if (!preloadImage) return Promise.resolve();
    preloadImage.src = url;
    return preloadImage.decode().catch(faults.ignoreRefusal('still not decoded ahead'));
  }

  // The latest request that gave each layer a clip; a layer it still belongs
  // to is not emptied under it.
  const layerClaims = new Map();
  const retiring = new Set();

  function isClaimed(layer) {
    return layerClaims.get(layer) === playerGeneration;
  }

  // A layer that leaves the picture is emptied rather than paused, and a layer
  // still prerolling is emptied only once it has settled, unless the current
  // request has claimed it by then.
  function retire(layer) {
    if (!isPrerolling(layer)) {
      tearDown(layer, faults);
      return;
    }
    if (retiring.has(layer)) return;
    retiring.add(layer);
    whenSettled(layer, hardMs, timers).then(() => {
      retiring.delete(layer);
      if (!isClaimed(layer) && layer.style.opacity === '0') tearDown(layer, faults);
    });
  }

  function hideOtherVideos(keep = null) {
    for (const layer of videoLayers) {
      if (layer === keep) continue;
      layer.style.opacity = '0';
      retire(layer);
    }
  }

  function showStill(url, mirror = false) {
    const generation = ++playerGeneration;
    currentMotion = null;
    detachEnded();
    preloadStill(url).then(() => {
      if (playerGeneration !== generation) return;
      petImg.src = url;
      petImg.style.transform = mirrorTransform(mirror);
      petImg.style.opacity = '1';
      hideOtherVideos(null);
      visibleVideo = null;
    });
  }

  function setRate(layer, rate) {
    try {
      layer.playbackRate = rate;
    } catch (err) {
      // A rate the media element refuses plays at the normal speed.
      faults.unlessRefusal('playback rate refused', err);
      layer.playbackRate = 1;
    }
  }

  const readinessTimers = {
    setTimer: (fn, ms) => timers.setTimeout(fn, ms),
    clearTimer: (id) => timers.clearTimeout(id),
    faults,
  };

  // options: loop, rate, mirror, onEnd; all optional.
  function playMotion(id, options = {}) {
    const entry = library.findMotion(id);
    if (!entry) return false;
    const generation = ++playerGeneration;
    detachEnded();
    currentMotion = id;
    const layer = videoLayers.find((l) => l !== visibleVideo);
    currentRequest = { id, options, layer };
    const isCurrent = () => playerGeneration === generation;
    layerClaims.set(layer, generation);
    layer.loop = options.loop ?? entry.role === 'loop';
    layer.style.transform = mirrorTransform(options.mirror);
    // A stale clip still prerolling in the layer settles before a new source
    // replaces it.
    whenSettled(layer, hardMs, timers)
      .then(() => mediaSource.setMediaSource(layer, clipPath(id), isCurrent))
      .then((sourceSet) => {
        if (sourceSet) startClip(layer, options, isCurrent);
      });
    return true;
  }

  function startClip(layer, options, isCurrent) {
    // Assigning a source resets the rate, so it is set afterwards.
    setRate(layer, options.rate ?? 1);
    if (!layer.loop && typeof options.onEnd === 'function') {
      const onEnd = options.onEnd;
      const handler = () => {
        detachEnded();
        onEnd();
      };
      pendingEnded = { layer, handler, watch: null };
      layer.addEventListener('ended', handler);
      watchForLostEnd(layer, handler);
    }
    try {
      const started = layer.play();
      // A refused start is let go; the readiness wait decides.
      if (started && typeof started.catch === 'function') started.catch(faults.ignoreRefusal('clip start refused'));
    } catch (err) {
      faults.unlessRefusal('clip start refused', err);
    }
    waitForVideoReady(layer, isCurrent, readinessTimers).then((ready) => {
      if (!ready || !isCurrent()) return;
      layer.style.opacity = '1';
      petImg.style.opacity = '0';
      blankFrameWatch.wake();
      hideOtherVideos(layer);
      visibleVideo = layer;
    });
  }

  // The engine has lost the clips' media. A clip on screen plays on from
  // what its layer holds; a clip still loading has lost its medium, so the
  // same request again loads a new one, with the picture on screen kept
  // until it has a frame.
  function replayLoadingClip() {
    if (currentMotion === null || currentRequest?.id !== currentMotion) return;
    if (currentRequest.layer === visibleVideo) return;
    playMotion(currentRequest.id, currentRequest.options);
  }

  function startRunCycle(direction) {
    runDirection = direction;
    stopRunCycle();
    runFrameIndex = 0;
    showStill(runFrames[0], direction === 'right');
    runTimer = timers.setInterval(() => {
      runFrameIndex = (runFrameIndex + 1) % runFrames.length;
      petImg.src = runFrames[runFrameIndex];
    }, runFramePeriodMs);
  }

  function stopRunCycle() {
    if (runTimer === null) return;
    timers.clearInterval(runTimer);
    runTimer = null;
  }

  // What the debug channel reports.
  function snapshot() {
    return { mode: displayMode, action: currentMotion, blankFrames: blankFrameWatch.blankFrames };
  }

  return {
    snapshot,
    motionLibrary: library.motionLibrary,
    get playerGeneration() {
      return playerGeneration;
    },
    get currentMotion() {
      return currentMotion;
    },
    get visibleVideo() {
      return visibleVideo;
    },
    get blankFrames() {
      return blankFrameWatch.blankFrames;
    },
    get displayMode() {
      return displayMode;
    },
    get runDirection() {
      return runDirection;
    },
    get runFrameIndex() {
      return runFrameIndex;
    },
    setDisplayMode,
    setBlankFrames: blankFrameWatch.setBlankFrames,
    loadMotions: library.loadMotions,
    findMotion: library.findMotion,
    pickMotion: library.pickMotion,
    randomBetween: library.randomBetween,
    showStill,
    playMotion,
    replayLoadingClip,
    startRunCycle,
    stopRunCycle,
    isBlankFrame: blankFrameWatch.isBlankFrame,
    startBlankFrameMonitor: blankFrameWatch.start,
  };
}
