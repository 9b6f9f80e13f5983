// The page's small local store. Failures are ignored: the page works without it.
export function createStorage(store) {
  return {
    get(key) {
      try {
        return store?.getItem(key) ?? null;
      } catch {
        return null;
      }
    },
    set(key, value) {
      try {
        store?.setItem(key, value);
      } catch {
        // Nothing stored this time.
      }
    },
    remove(key) {
      try {
        store?.removeItem(key);
      } catch {
        // As above.
      }
    },
  };
}
