// A host endpoint that the pet connects to (VREK_PET_WS_URL, debug mode) and
// that speaks the debug requests of the pet page.
import { WebSocketServer } from 'ws';
import { findWindows, startPet, waitFor } from './lib.mjs';

export async function startFakeHost() {
  const server = new WebSocketServer({ host: '127.0.0.1', port: 0 });
  await new Promise((resolve) => server.on('listening', resolve));
  // messages: every JSON message the pet sent, with its arrival time (ms).
  const host = { socket: null, connections: 0, infos: [], messages: [], url: `ws://127.0.0.1:${server.address().port}` };
  server.on('connection', (socket) => {
    host.socket = socket;
    host.connections += 1;
    socket.on('message', (data) => {
      try {
        const message = JSON.parse(String(data));
        host.messages.push({ at: Date.now(), message });
        if (message.type === 'debug-info') host.infos.push(message);
      } catch {
        // Not JSON: not an answer the test waits for.
      }
    });
  });
  const open = () => host.socket?.readyState === 1;
  host.connected = (timeout = 20000) => waitFor(open, { timeout, what: 'the pet to connect to the fake host' });
  host.send = (message) => host.socket.send(JSON.stringify(message));
  // Sends a debug request on the open connection and waits for the reply
  // that carries `key`.
  host.ask = async (message, key, timeout = 15000) => {
    await host.connected();
    const seen = host.infos.length;
    host.send(message);
    return waitFor(() => host.infos.slice(seen).find((info) => key in info)?.[key], {
      timeout,
      interval: 20,
      what: `the pet's ${message.type} reply`,
    });
  };
  host.layout = (timeout) => host.ask({ type: 'debug-layout' }, 'layout', timeout);
  host.close = () => new Promise((resolve) => server.close(resolve));
  // Starts a debug-mode pet (env can override, VREK_PET_DEBUG: undefined for
  // none) that links to this host and resolves once her window is shown and
  // she is connected, with the pet and the window's id.
  host.launchPet = async (display, dataHome, env = {}) => {
    host.socket = null;
    const pet = startPet(display, { dataHome: dataHome.dir, env: { VREK_PET_DEBUG: '1', VREK_PET_WS_URL: host.url, ...env } });
    const id = await waitFor(() => findWindows(display, 'vrek-Mochito', { onlyVisible: true })[0], {
      timeout: 30000,
      what: 'the pet window to be shown',
    });
    await host.connected();
    return { pet, id };
  };
  return host;
}
