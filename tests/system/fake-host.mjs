// The one stand-in host of the system tests: an endpoint that the pet
// connects to (VREK_PET_WS_URL, debug mode), that sends her host messages and
// debug requests, matches the debug channel's replies to the requests that
// asked for them, times them, and tells whether her connection was closed.
import { WebSocketServer } from 'ws';
import { setTimeout as sleep } from 'node:timers/promises';
import { petWindow, startPet, waitFor } from './lib.mjs';

// A reply's answer to a request: `want` is the key the reply carries, or a
// function of the reply that gives the answer (undefined, null or false for
// none).
function answerOf(want, reply) {
  if (typeof want === 'function') return want(reply);
  return want in reply ? reply[want] : undefined;
}

const answered = (value) => value !== undefined && value !== null && value !== false;

export async function startFakeHost() {
  const server = new WebSocketServer({ host: '127.0.0.1', port: 0 });
  await new Promise((resolve) => server.on('listening', resolve));
  // messages: every JSON message the pet sent, with its arrival time (ms);
  // infos: her debug replies. closed: the connection held now was closed.
  const host = {
    server,
    socket: null,
    connections: 0,
    closed: false,
    infos: [],
    messages: [],
    url: `ws://127.0.0.1:${server.address().port}`,
  };
  // Requests waiting for their reply, oldest first.
  const waiting = new Set();
  server.on('connection', (socket) => {
    host.socket = socket;
    host.closed = false;
    host.connections += 1;
    socket.on('close', () => {
      if (host.socket === socket) host.closed = true;
    });
    socket.on('message', (data) => {
      const at = Date.now();
      let message;
      try {
        message = JSON.parse(String(data));
      } catch {
        return; // Not JSON: not an answer the test waits for.
      }
      host.messages.push({ at, message });
      if (message.type !== 'debug-info') return;
      host.infos.push(message);
      for (const request of waiting) {
        const value = answerOf(request.want, message);
        if (answered(value)) request.settle({ value, reply: message, ms: at - request.sent });
      }
    });
  });
  const open = () => host.socket?.readyState === 1;
  host.connected = (timeout = 20000) => waitFor(open, { timeout, what: 'the pet to connect to the fake host' });
  host.send = (message) => host.socket.send(JSON.stringify(message));

  // Sends a debug request on the open connection and resolves with the first
  // reply after it that answers `want`: { value, reply, ms } (ms from the send
  // to the reply's arrival). Rejects after `timeout` ms.
  host.request = async (message, want, { timeout = 15000 } = {}) => {
    await host.connected();
    let request;
    const reply = new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        waiting.delete(request);
        reject(new Error(`no reply to the pet's ${message.type} request within ${timeout} ms`));
      }, timeout);
      // A request still waiting keeps no test process alive.
      timer.unref();
      request = {
        want,
        sent: Date.now(),
        settle: (answer) => {
          clearTimeout(timer);
          waiting.delete(request);
          resolve(answer);
        },
      };
      waiting.add(request);
    });
    host.send(message);
    return reply;
  };
  // The answer alone.
  host.ask = async (message, want, timeout) => (await host.request(message, want, { timeout })).value;
  // A pending reply, or null if it takes longer than ms.
  host.within = (reply, ms) => Promise.race([reply, sleep(ms, undefined, { ref: false }).then(() => null)]);

  host.layout = (timeout) => host.ask({ type: 'debug-layout' }, 'layout', timeout);
  host.settings = () => host.ask({ type: 'debug-settings' }, 'settings');
  host.hitState = () => host.ask({ type: 'debug-hitstate' }, 'hit');
  // Resolves with the first layout that `accept` takes, asking again until then.
  host.layoutWhen = (accept, what, { timeout = 15000, interval = 200 } = {}) => {
    let last;
    return waitFor(
      async () => {
        last = await host.layout(5000).catch(() => last);
        return last && accept(last) ? last : null;
      },
      { timeout, interval, what },
    ).catch((error) => {
      error.message += `; last layout ${JSON.stringify(last)}`;
      throw error;
    });
  };
  // Her page has painted her and declared her solid area to the hit test:
  // what a user could click is in place.
  host.settled = (timeout = 20000) =>
    waitFor(
      async () => {
        const layout = await host.layout(5000).catch(() => null);
        if (!layout?.shown || !(layout.spriteW > 0)) return false;
        const hit = await host.hitState().catch(() => null);
        return hit && hit.rects > 0 && hit.ticks > 0;
      },
      { timeout, interval: 100, what: 'her page to show her and declare her solid area' },
    );

  // The hit test has seen the pointer at (x, y) and applied its decision
  // there: the window solid, or letting input through.
  host.pointerAt = (x, y, { solid, timeout = 10000 } = {}) =>
    waitFor(
      async () => {
        const hit = await host.hitState().catch(() => null);
        return hit && hit.cursor_x === x && hit.cursor_y === y && hit.want === !solid && hit.applied === (solid ? 0 : 1);
      },
      { timeout, interval: 50, what: `the hit test to make her window ${solid ? 'solid' : 'let input through'} at (${x}, ${y})` },
    );

  // A pet still connected (one a failed test left behind) would hold the
  // server open for ever.
  host.close = () =>
    new Promise((resolve) => {
      for (const client of server.clients) client.terminate();
      server.close(resolve);
    });
  // Starts a debug-mode pet (env can override, VREK_PET_DEBUG: undefined for
  // none) that links to this host and resolves once her window is shown and
  // she is connected, with the pet and the window's id. program and args
  // start her otherwise (startPet's).
  host.launchPet = async (display, dataHome, { env = {}, program, args } = {}) => {
    host.socket = null;
    const pet = startPet(display, {
      dataHome: dataHome.dir,
      program,
      args,
      env: { VREK_PET_DEBUG: '1', VREK_PET_WS_URL: host.url, ...env },
    });
    const id = await petWindow(display);
    await host.connected();
    return { pet, id };
  };
  return host;
}
