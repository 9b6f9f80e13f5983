// Trace entries: what became of progress messages, lines, balance events and
// shutdown requests. Kept in a ring in debug mode and forwarded to the test
// panel while it asks for them.
import { createFaultReport } from '../../shared/fault-report.js';

const traceRingSize = 50;

/**
 * @typedef {object} TraceParts
 * @property {PageState} state
 * @property {Invoke} invoke
 * @property {() => number} [now]
 * @property {FaultReport} [faults]
 */

/** @param {TraceParts} parts */
export function createTrace({ state, invoke, now = () => Date.now(), faults = createFaultReport() }) {
  const ring = [];
  let forwarding = false;

  function setForwarding(on) {
    forwarding = Boolean(on);
  }

  function recordTrace(type, tool, text, result) {
    if (!forwarding && !state.debugMode) return;
    const entry = { t: now(), type, tool, text, result };
    if (state.debugMode) {
      ring.push(entry);
      if (ring.length > traceRingSize) ring.shift();
    }
    if (forwarding) invoke('pet_trace', { entry }).catch(faults.ignoreRefusal('trace entry not passed on'));
  }

  // What the debug channel reports: a copy of the ring, oldest first, and
  // whether entries are forwarded.
  function snapshot() {
    return { entries: [...ring], forwarding };
  }

  function clear() {
    ring.length = 0;
  }

  return { setForwarding, recordTrace, snapshot, clear };
}
