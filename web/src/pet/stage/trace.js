// Trace entries: what became of progress messages, lines, balance events and
// shutdown requests. Kept in a ring in debug mode and forwarded to the test
// panel while it asks for them.
import { invoke } from '../../bridge/core.js';
import { debugMode } from './start.js';

export const traceRingSize = 50;
export const traceRing = [];
export let traceForwarding = false;

export function setTraceForwarding(on) {
  traceForwarding = Boolean(on);
}

export function recordTrace(type, tool, text, result) {
  if (!traceForwarding && !debugMode) return;
  const entry = { t: Date.now(), type, tool, text, result };
  if (debugMode) {
    traceRing.push(entry);
    if (traceRing.length > traceRingSize) traceRing.shift();
  }
  if (traceForwarding) invoke('pet_trace', { entry }).catch(() => {});
}
