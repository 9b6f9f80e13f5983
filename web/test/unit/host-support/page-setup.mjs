// The pet page's host link and narration, real, over a fake stage: a fake
// clock, fake sockets, and a small stand-in of the display state machine.
import { createDebugChannel } from '../../../src/pet/host/debug.js';
import { HostConnection } from '../../../src/pet/host/connections.js';
import { createAnnounce } from '../../../src/pet/narration/announce.js';
import { createBalance } from '../../../src/pet/narration/balance.js';
import { createWorking } from '../../../src/pet/narration/working.js';
import { makeHostLink, FakeClock, FakeSocket } from './harness.mjs';
import * as page from './fake-page.mjs';

export const clock = new FakeClock().install();
export { page, FakeSocket };

const state = page.state;
const announcing = { active: () => announce.announcement !== null };
export const balance = createBalance({
  state,
  stage: page,
  bubble: page,
  lines: page,
  sounds: page,
  trace: page,
  announce: announcing,
  link: {
    firstOpenConnection: () => link.firstOpenConnection(),
    openConnectionCount: () => link.openConnectionCount(),
    sendMessage: (record, message) => link.sendMessage(record, message),
    sendToOpenConnections: (message) => link.sendToOpenConnections(message),
  },
});
export const announce = createAnnounce({
  state,
  stage: page,
  bubble: page,
  lines: page,
  sounds: page,
  balance,
});
export const working = createWorking({
  state,
  invoke: page.invoke,
  stage: page,
  bubble: page,
  lines: page,
  trace: page,
  announce: announcing,
});
export const debug = createDebugChannel({
  state,
  invoke: page.invoke,
  win: globalThis,
  elements: page.elements,
  petWindow: page.petWindow,
  display: page,
  player: page,
  sounds: page,
  bubble: page,
  balance,
  trace: page,
  link: {
    sendToOpenConnections: (message) => link.sendToOpenConnections(message),
    requestHostShutdown: () => link.requestHostShutdown(),
  },
  runTestCommand: page.runTestCommand,
});
export const link = makeHostLink({
  page,
  narration: {
    announceTask: announce.announceTask,
    setWorking: working.setWorking,
    handleProgress: working.handleProgress,
    handleBalance: balance.handleBalance,
  },
  debug,
});

// The display rules that narration depends on: the state by priority, and
// the narration renderers on entering (or forcing) their states.
page.display.renderImpl = (force, shown) => {
  const flags = page.stageFlags;
  const state = flags.dragging
    ? 'drag'
    : flags.edge
      ? 'edge:' + flags.edge
      : announce.announcement
        ? 'announce:' + announce.currentOutcome()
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
  page.render();
}
