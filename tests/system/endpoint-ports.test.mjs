// Endpoint descriptors whose port no host can listen on (0, above 65535)
// stay listed for as long as the host leaves them, and her page asks about
// them at every connection tick: they never connect, and they put no line on
// standard error, while a refused endpoint in range is still reported as the
// engine reports it. Her console reaches standard error in debug mode. And
// among a crowd of endpoints, live, refused and silent ones, every live host
// is reached.
// side by side: its own display, data home and loopback ports; its waits are 30 s ones on reconnections and a log line, and one on a crowd of endpoints that the page tries 32 at a time.
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { WebSocketServer } from 'ws';
import { join } from 'node:path';
import { test } from 'node:test';
import { usePetFixture } from './fixture.mjs';
import { startPet, waitFor } from './lib.mjs';

const kit = usePetFixture({ display: { width: 1920, height: 1080, compositor: false } });

// A loopback port nobody listens on: one the system just gave out and took back.
async function closedPort() {
  const server = createServer();
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  await new Promise((resolve) => server.close(resolve));
  return port;
}

test('descriptors with ports 0, 65536 and 70000 never connect and log nothing, tick after tick', async (t) => {
  const { host, display } = kit;
  const data = kit.makeDataHome(t);
  const refused = await closedPort();
  const plugins = join(data.rendezvous, 'plugins');
  mkdirSync(plugins, { recursive: true });
  const ports = [0, 65536, 70000, refused];
  ports.forEach((port, i) => writeFileSync(join(plugins, `host-${i}.json`), JSON.stringify({ pid: 100 + i, port })));

  const { pet } = await host.launchPet(display, data);
  t.after(() => pet.kill());

  // Each "bye" closes her link to the fake host, and she reconnects at a
  // later tick: six reconnections are six more ticks that listed the bad
  // descriptors.
  for (let round = 1; round <= 6; round++) {
    const before = host.connections;
    host.send({ type: 'bye' });
    await waitFor(() => host.connections > before && host.socket?.readyState === 1, {
      timeout: 30000,
      what: `reconnection ${round} after bye`,
    });
  }
  await waitFor(() => pet.stderr.includes(`127.0.0.1:${refused}`), {
    timeout: 30000,
    what: 'the refused endpoint in range to be reported on standard error',
  });
  await pet.kill('SIGTERM');

  const lines = pet.stderr.split('\n');
  for (const port of [0, 65536, 70000]) {
    const naming = new RegExp(`127\\.0\\.0\\.1:${port}(?!\\d)|port ${port}(?!\\d)`);
    const named = lines.filter((line) => naming.test(line));
    assert.deepEqual(named, [], `standard error names port ${port}`);
  }
});

// A loopback server that takes connections and never says a word: a host
// that hangs in its handshake.
async function silentServer() {
  const sockets = new Set();
  const server = createServer((socket) => {
    sockets.add(socket);
    socket.on('close', () => sockets.delete(socket));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  server.end = () => {
    for (const socket of sockets) socket.destroy();
    return new Promise((resolve) => server.close(resolve));
  };
  return server;
}

// A live host: a WebSocket endpoint that notes that she connected.
async function liveServer(reached) {
  const server = new WebSocketServer({ host: '127.0.0.1', port: 0 });
  await new Promise((resolve) => server.on('listening', resolve));
  const { port } = server.address();
  server.on('connection', () => reached.add(port));
  server.end = () =>
    new Promise((resolve) => {
      for (const client of server.clients) client.terminate();
      server.close(resolve);
    });
  return server;
}

test('among 300 endpoints, 100 live, 100 refused and 100 that never answer, every live host is reached', async (t) => {
  const { host, display } = kit;
  const data = kit.makeDataHome(t);
  const reached = new Set();
  const live = [];
  const silent = [];
  t.after(() => Promise.all([...live, ...silent].map((server) => server.end())));
  for (let i = 0; i < 100; i++) live.push(await liveServer(reached));
  for (let i = 0; i < 100; i++) silent.push(await silentServer());
  const refused = [];
  for (let i = 0; i < 100; i++) refused.push(await closedPort());
  const ports = [...live, ...silent].map((server) => server.address().port).concat(refused);
  const plugins = join(data.rendezvous, 'plugins');
  mkdirSync(plugins, { recursive: true });
  // Mixed, as a directory listing may give them.
  ports
    .map((port, i) => ({ port, key: (i * 7919) % ports.length }))
    .sort((a, b) => a.key - b.key)
    .forEach(({ port }, i) => writeFileSync(join(plugins, `host-${i}.json`), JSON.stringify({ pid: 1000 + i, port })));

  // The fake host is one more live endpoint, named last of all.
  host.socket = null;
  const startedAt = Date.now();
  const pet = startPet(display, { dataHome: data.dir, env: { VREK_PET_DEBUG: '1', VREK_PET_WS_URL: host.url } });
  t.after(() => pet.kill());
  const progress = setInterval(() => console.log(`${((Date.now() - startedAt) / 1000).toFixed(0)} s: ${reached.size} live hosts reached`), 10000);
  t.after(() => clearInterval(progress));
  await waitFor(() => reached.size === live.length && host.socket?.readyState === 1, {
    timeout: 240000,
    interval: 500,
    what: 'every live host to be reached',
  }).catch((error) => {
    error.message += ` (${reached.size} of ${live.length} reached; the fake host ${host.socket ? '' : 'not '}reached)`;
    throw error;
  });
  console.log(`all ${live.length + 1} live hosts reached ${((Date.now() - startedAt) / 1000).toFixed(1)} s after her start`);
  assert.equal(pet.exitCode, undefined, 'she is alive');
});
