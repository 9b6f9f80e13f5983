// The pet page as the page script wires it, over the fake page's leaves: a
// fake clock, fake sockets, and the real display, host link, narration and
// debug channel.
import { FakeClock, FakeSocket, wireFakePage } from './harness.mjs';
import * as page from './fake-page.mjs';

export const clock = new FakeClock().install();
export { page, FakeSocket };

export const { display, link, balance, announce, working, debug } = wireFakePage(page);

// An open host connection, opened as the link opens one: the link makes the
// socket and the host accepts it. The hello the link sends on it is forgotten.
export function addOpenConnection(url, label = '') {
  link.openConnection(url, label);
  const socket = FakeSocket.latest(url);
  socket.accept();
  socket.sent.length = 0;
  return socket;
}

// The hosts of the previous test go away, every timer of it runs out, and the
// recorded calls are cleared.
export async function settle() {
  for (const socket of FakeSocket.all) socket.drop();
  FakeSocket.reset();
  await clock.advance(1_000_000);
  page.clearCalls();
  page.useSettings({});
  Object.assign(page.stageFlags, { dragging: false, working: false, longIdle: false, edge: null });
  page.clearLines();
  display.render();
}

// A page at rest and not working, past the start-line gap of an earlier
// test, with one start line and one long line in its pools.
export async function settleForWorking() {
  await settle();
  working.setWorking(false);
  await clock.advance(200_000);
  page.clearCalls();
  page.linePools.set('start', [{ t: '开工', face: '平常' }]);
  page.linePools.set('long', [{ t: '好久', face: '平常' }]);
}
