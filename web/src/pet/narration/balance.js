// Balance queries and the low-balance alert (stub).
export let playingAlert = null;
export let queuedAlert = null;
export let alertGeneration = 0;
export const balanceStates = new Map();
export function armBalanceTimers() {}
export function handleBalance() {}
export function presentAlert() {}
export function renderLowBalance() {}
export function queryBalanceManual() {}
export function queryBalanceAuto() { return false; }
export function queryBalanceAfterTask() {}
export function clearAlerts() {}
export function resetBalanceWatch() {}
