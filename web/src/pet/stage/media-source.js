// WebKitGTK's media elements cannot read the app's own URI scheme, so each
// clip and sound is fetched once and played from a Blob URL. The URL is kept
// for the page's life; a failed fetch is forgotten so a later request tries
// again, as a media element would.
// fetchImpl(path) answers a Response; createObjectUrl(blob) a URL.
export function createMediaSource({ fetchImpl, createObjectUrl }) {
  const cache = new Map();

  function mediaUrl(path) {
    let url = cache.get(path);
    if (!url) {
      url = fetchAsBlobUrl(path);
      cache.set(path, url);
      url.catch(() => cache.delete(path));
    }
    return url;
  }

  async function fetchAsBlobUrl(path) {
    const response = await fetchImpl(path);
    if (!response.ok) throw new Error(`${path}: HTTP ${response.status}`);
    const blob = await response.blob();
    return createObjectUrl(blob);
  }

  // Points a media element at the medium of path. Resolves true when the source
  // was set, false when the fetch failed or isWanted() says the request is gone.
  async function setMediaSource(element, path, isWanted = () => true) {
    let url;
    try {
      url = await mediaUrl(path);
    } catch {
      return false;
    }
    if (!isWanted()) return false;
    element.src = url;
    return true;
  }

  return { mediaUrl, setMediaSource };
}
