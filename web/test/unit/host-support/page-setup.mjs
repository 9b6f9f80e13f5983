// The pet page as the page script wires it, over the fake page's leaves: a
// fake clock, fake sockets, and the real display, host link, narration and
// debug channel.
import { HostConnection } from '../../../src/pet/host/connections.js';
import { wirePetPage } from '../../../src/pet/wire-page.js';
import { FakeClock, FakeSocket } from './harness.mjs';
import * as page from './fake-page.mjs';

export const clock = new FakeClock().install();
export { page, FakeSocket };

export const { display, link, balance, announce, working, debug } = wirePetPage({
  state: page.state,
  invoke: page.invoke,
  win: globalThis,
  elements: page.elements,
  petWindow: page.petWindow,
  storage: page.storage,
  makeSocket: (url) => new FakeSocket(url),
  player: page,
  bubble: page,
  lines: page,
  sounds: page,
  trace: { setForwarding: page.setForwarding, recordTrace: page.recordTrace, snapshot: page.snapshotTrace, clear: page.clearTrace },
});

// An open host connection recorded as the link would record it.
export function addOpenConnection(url, label = '') {
  const socket = new FakeSocket(url);
  socket.readyState = 1;
  const record = new HostConnection(socket, label);
  record.open = true;
  link.connections.set(url, record);
  return socket;
}

// Lets every timer of the previous test run out and clears the recorded calls.
export async function settle() {
  await clock.advance(1_000_000);
  link.connections.clear();
  page.clearCalls();
  page.useSettings({});
  Object.assign(page.stageFlags, { dragging: false, working: false, longIdle: false, edge: null });
  page.clearLines();
  display.render();
}
