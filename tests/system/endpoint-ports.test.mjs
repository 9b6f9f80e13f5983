// Endpoint descriptors whose port no host can listen on (0, above 65535)
// stay listed for as long as the host leaves them, and her page asks about
// them at every connection tick: they never connect, and they put no line on
// standard error, while a refused endpoint in range is still reported as the
// engine reports it. Her console reaches standard error in debug mode.
// side by side: its own display, data home and loopback ports; its waits are 30 s ones on reconnections and a log line.
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { join } from 'node:path';
import { test } from 'node:test';
import { usePetFixture } from './fixture.mjs';
import { waitFor } from './lib.mjs';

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
