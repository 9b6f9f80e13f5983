// WebKitGTK's media elements cannot read the app's own URI scheme, so each
// clip and sound is fetched once and played from a Blob URL. The URL is kept
// for the page's life, or until the engine loses the blobs (forgetAll); a
// failed fetch is forgotten so a later request tries again, as a media
// element would.
import { createFaultReport } from '../../shared/fault-report.js';

/**
 * @typedef {object} MediaSourceParts
 * @property {FetchImpl} fetchImpl
 * @property {(blob: Blob) => string} createObjectUrl
 * @property {(url: string) => void} [revokeObjectUrl]
 * @property {FaultReport} [faults]
 */

/** @param {MediaSourceParts} parts */
export function createMediaSource({
  fetchImpl,
  createObjectUrl,
  revokeObjectUrl = () => {},
  faults = createFaultReport(),
}) {
  const cache = new Map();

  function mediaUrl(path) {
    let url = cache.get(path);
    if (!url) {
      url = fetchAsBlobUrl(path);
      cache.set(path, url);
      // Only the cache's bookkeeping: the failure still reaches the callers.
      url.catch(() => {
        if (cache.get(path) === url) cache.delete(path);
      });
    }
    return url;
  }

  async function fetchAsBlobUrl(path) {
    const response = await fetchImpl(path);
    if (!response.ok) throw new Error(`${path}: HTTP ${response.status}`);
    const blob = await response.blob();
    return createObjectUrl(blob);
  }

  // The blobs lived in the engine's network process, which has ended: every
  // medium is fetched again at its next use.
  function forgetAll() {
    // A failed fetch made no URL to let go of; its callers heard of it.
    for (const url of cache.values()) url.then(revokeObjectUrl, () => {});
    cache.clear();
  }

  // Points a media element at the medium of path. Resolves true when the source
  // was set, false when the fetch failed or isWanted() says the request is gone.
  async function setMediaSource(element, path, isWanted = () => true) {
    let url;
    try {
      url = await mediaUrl(path);
    } catch (err) {
      faults.unlessRefusal(`medium ${path} not fetched`, err);
      return false;
    }
    if (!isWanted()) return false;
    element.src = url;
    return true;
  }

  return { mediaUrl, setMediaSource, forgetAll };
}
