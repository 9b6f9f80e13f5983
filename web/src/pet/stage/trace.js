// Trace entries for the test panel.
export const traceRing = [];
export let traceForwarding = false;
export function setTraceForwarding(on) { traceForwarding = on; }
export function recordTrace() {}
