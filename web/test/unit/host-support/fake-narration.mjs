// Fake of narration and the debug channel, for tests of the host link alone.
export const received = [];
export function receivedOf(name) {
  return received.filter((call) => call[0] === name).map((call) => call.slice(1));
}
function note(name, ...args) {
  received.push([name, ...args]);
}

export function announceTask(title, outcome, label, streak) {
  note('announceTask', title, outcome, label, streak);
}
export function setWorking(active) {
  note('setWorking', active);
}
export function handleProgress(text, kind, tool) {
  note('handleProgress', text, kind, tool);
}
export function handleBalance(message, connection) {
  note('handleBalance', message, connection.label);
}
export function handleDebugRequest(message) {
  note('handleDebugRequest', message.type);
}
