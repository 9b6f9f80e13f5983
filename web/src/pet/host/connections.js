// Host link: one WebSocket per host endpoint (stub; the full link follows).
export const connections = new Map();
export let disconnected = false;
export let hostWebUrl = '';
export function openConnectionCount() { return 0; }
export function anyConnectionWorking() { return false; }
export function startConnectionTick() {}
export function connectionTick() {}
export function dispatchHostMessage() {}
export function requestHostShutdown() { return 0; }
export function selfClose() {}
export function sendToOpenConnections() { return 0; }
