// Fakes of every part a host message reaches, built from the host message
// table, for tests of the host link alone: each method notes what it was
// handed, a connection by its label.
import { hostMessages } from '../../../src/pet/host/messages.js';

export const received = [];
export function receivedOf(method) {
  return received.filter((call) => call[0] === method).map((call) => call.slice(1));
}

const noted = (arg) => (typeof arg?.label === 'string' && 'ws' in arg ? arg.label : arg);

export const parts = {};
for (const { reaches } of Object.values(hostMessages)) {
  if (!reaches) continue;
  const [part, method] = reaches;
  parts[part] ??= {};
  parts[part][method] = (...args) => received.push([method, ...args.map(noted)]);
}
