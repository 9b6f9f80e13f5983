// What the player may do to a video layer, and when. While a layer's pipeline
// prerolls (a source is set, no frame is decoded yet), WebKit's GStreamer
// backend can have a streaming thread waiting on the page's thread; pausing
// the layer, giving it a new source or emptying it in that window blocks the
// page's thread on that streaming thread, and the web process freezes for
// good. So a layer is touched only once it has settled: a decoded frame, an
// error, or no source at all.
const settleEvents = ['loadeddata', 'canplay', 'playing', 'error', 'emptied'];

export function isPrerolling(layer) {
  return layer.hasAttribute('src') && layer.readyState < 2 && !layer.error;
}

// Resolves once the layer is not prerolling, or after hardMs on the given
// timers (a pipeline that never prerolls must not hold the stage for ever).
export function whenSettled(layer, hardMs, timers) {
  if (!isPrerolling(layer)) return Promise.resolve();
  /** @type {Promise<void>} */
  const settled = new Promise((resolve) => {
    const check = () => {
      if (isPrerolling(layer)) return;
      finish();
    };
    const timer = timers.setTimeout(finish, hardMs);
    function finish() {
      timers.clearTimeout(timer);
      for (const name of settleEvents) layer.removeEventListener(name, check);
      resolve();
    }
    for (const name of settleEvents) layer.addEventListener(name, check);
  });
  return settled;
}

// Ends the layer's pipeline: no source, and load() so that the element lets
// go of the old one. Used instead of pause() for a layer leaving the picture;
// only on a settled layer. faults: the fault report.
export function tearDown(layer, faults) {
  if (!layer.hasAttribute('src')) return;
  try {
    layer.removeAttribute('src');
    layer.load();
  } catch (err) {
    // A layer that cannot be emptied stays hidden all the same.
    faults.unlessRefusal('clip layer not emptied', err);
  }
}
