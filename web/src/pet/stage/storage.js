// The page's small local store. A store the browser refuses (none, full, or
// forbidden) is let go: the page works without it.
import { createFaultReport } from '../../shared/fault-report.js';

// store: a Storage, or null; faults: the fault report.
/**
 * @param {Storage} store
 * @param {FaultReport} [faults]
 */
export function createStorage(store, faults = createFaultReport()) {
  return {
    get(key) {
      try {
        return store?.getItem(key) ?? null;
      } catch (err) {
        faults.unlessRefusal('store not read', err);
        return null;
      }
    },
    set(key, value) {
      try {
        store?.setItem(key, value);
      } catch (err) {
        faults.unlessRefusal('nothing stored this time', err);
      }
    },
    remove(key) {
      try {
        store?.removeItem(key);
      } catch (err) {
        faults.unlessRefusal('nothing removed this time', err);
      }
    },
  };
}
