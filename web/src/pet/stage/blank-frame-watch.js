// Counts blank frames in debug mode: frames where neither the still nor a
// clip with a decoded frame shows. A frame can only be blank while the image
// is hidden behind a clip, so while a still shows no frame callback runs:
// the image is hidden only when a clip is revealed, which wakes the watch.

/**
 * @typedef {object} BlankFrameWatchParts
 * @property {PetElements} elements
 * @property {RequestFrame} requestFrame
 */

/** @param {BlankFrameWatchParts} parts */
export function createBlankFrameWatch({ elements, requestFrame }) {
  const { petImg, videoLayers } = elements;
  let blankFrames = 0;
  let firstPictureSeen = false;
  let started = false;
  let waiting = false; // a frame callback is requested

  function isBlankFrame() {
    if (petImg.style.opacity !== '0') return false;
    return !videoLayers.some(
      (layer) => layer.style.opacity !== '0' && layer.readyState >= 2 && layer.videoWidth > 0,
    );
  }

  function start() {
    for (const layer of videoLayers) {
      if (!layer.style.opacity) layer.style.opacity = '0';
    }
    started = true;
    wake();
  }

  function wake() {
    if (!started || waiting) return;
    waiting = true;
    requestFrame(onFrame);
  }

  function onFrame() {
    waiting = false;
    if (!firstPictureSeen) {
      if (!isBlankFrame()) firstPictureSeen = true;
    } else if (isBlankFrame()) {
      blankFrames += 1;
    }
    if (firstPictureSeen && petImg.style.opacity !== '0') return; // a still: nothing to watch
    wake();
  }

  return {
    get blankFrames() {
      return blankFrames;
    },
    setBlankFrames(count) {
      blankFrames = count;
    },
    isBlankFrame,
    start,
    wake,
  };
}
