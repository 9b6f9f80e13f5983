// The pet page's host link and narration, real, over a fake stage: a fake
// clock, fake sockets, and a small stand-in of the display state machine.
import { installFakes, sourceUrl, FakeClock, FakeSocket } from './harness.mjs';

installFakes('page');
export const clock = new FakeClock().install();
globalThis.WebSocket = FakeSocket;
export const page = await import('./fake-page.mjs');
export const link = await import(sourceUrl('host/connections.js'));
export const announce = await import(sourceUrl('narration/announce.js'));
export const working = await import(sourceUrl('narration/working.js'));
export const balance = await import(sourceUrl('narration/balance.js'));
export const debug = await import(sourceUrl('host/debug.js'));
export { FakeSocket };

// The display rules that narration depends on: the state by priority, and
// the narration renderers on entering (or forcing) their states.
page.display.renderImpl = (force, shown) => {
  const flags = page.stageFlags;
  const state = flags.dragging
    ? 'drag'
    : flags.edge
      ? 'edge:' + flags.edge
      : announce.announcement
        ? 'announce:' + announce.announcementOutcome(announce.announcement)
        : balance.playingAlert
          ? 'lowBalance'
          : flags.working
            ? 'working'
            : 'idle';
  if (!force && state === shown) return state;
  if (state.startsWith('announce:')) announce.renderAnnouncement();
  else if (state === 'lowBalance') balance.renderLowBalance();
  return state;
};

// An open host connection recorded as the link would record it.
export function addOpenConnection(url, label = '') {
  const socket = new FakeSocket(url);
  socket.readyState = 1;
  const record = new link.HostConnection(socket, label);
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
  page.render();
}
