// The motion list: every clip by id and by pool, and the random picks among
// them.
import { motionIndexPath } from '../assets.js';

/**
 * @typedef {object} MotionLibraryParts
 * @property {FetchImpl} fetchImpl
 * @property {() => number} random
 * @property {FaultReport} faults
 */

/** @param {MotionLibraryParts} parts */
export function createMotionLibrary({ fetchImpl, random, faults }) {
  const motionLibrary = { byId: new Map(), byPool: new Map() };

  async function loadMotions() {
    try {
      const response = await fetchImpl(motionIndexPath);
      const list = await response.json();
      for (const entry of list) {
        motionLibrary.byId.set(entry.id, entry);
        const pool = motionLibrary.byPool.get(entry.pool);
        if (pool) pool.push(entry);
        else motionLibrary.byPool.set(entry.pool, [entry]);
      }
    } catch (err) {
      // What loaded before the failure stays; the callers' still fallbacks cover the rest.
      faults.unlessRefusal('motion index not loaded', err);
    }
  }

  function findMotion(id) {
    return motionLibrary.byId.get(id);
  }

  function pickMotion(pool, avoidId) {
    let candidates = (motionLibrary.byPool.get(pool) ?? []).filter((e) => e.role !== 'intro');
    if (candidates.length === 0) return undefined;
    if (candidates.length > 1 && avoidId != null) {
      candidates = candidates.filter((e) => e.id !== avoidId);
    }
    if (candidates.length === 0) return undefined;
    return candidates[Math.floor(random() * candidates.length)];
  }

  function randomBetween(min, max) {
    return min + random() * (max - min);
  }

  return { motionLibrary, loadMotions, findMotion, pickMotion, randomBetween };
}
