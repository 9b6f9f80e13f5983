// A service on a loopback port that a descriptor names answers her WebSocket
// handshake as a plain web server would, with a cookie. Her web views keep no
// cookies: none of her later handshakes, to that port or to another, carry it.
// side by side: its own display, data home and servers on ports the system picks; it waits 60 s for the handshakes.
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { join } from 'node:path';
import { test } from 'node:test';
import { usePetFixture } from './fixture.mjs';
import { waitFor } from './lib.mjs';

const kit = usePetFixture({ display: { width: 1920, height: 1080, compositor: false } });

// A plain web server on a loopback port that refuses every WebSocket
// handshake, noting the Cookie header of each; with `cookie`, its answer sets
// that cookie.
async function startPlainServer(handshakes, cookie) {
  const server = createServer((req, res) => res.end());
  server.on('upgrade', (req, socket) => {
    handshakes.push({ port: server.address().port, cookie: req.headers.cookie ?? null });
    const setCookie = cookie ? `Set-Cookie: ${cookie}; Path=/\r\n` : '';
    socket.end(`HTTP/1.1 403 Forbidden\r\n${setCookie}Content-Length: 0\r\nConnection: close\r\n\r\n`);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return server;
}

test('a cookie set in answer to her handshake goes out on none of her later handshakes', async (t) => {
  const handshakes = [];
  const setter = await startPlainServer(handshakes, 'planted=1');
  const other = await startPlainServer(handshakes, null);
  t.after(() => {
    setter.close();
    other.close();
  });
  const data = kit.makeDataHome(t);
  const plugins = join(data.rendezvous, 'plugins');
  mkdirSync(plugins, { recursive: true });
  for (const [i, server] of [setter, other].entries()) {
    writeFileSync(join(plugins, `plain-${i}.json`), JSON.stringify({ pid: 100 + i, port: server.address().port }));
  }

  await kit.launch(t, { dataHome: data, settle: false });
  // She retries both after 1.5, 3 and 6 s: a first handshake to the setter,
  // then at least two more to each port after it.
  const setterPort = setter.address().port;
  const afterCookie = () => handshakes.slice(handshakes.findIndex((h) => h.port === setterPort) + 1);
  await waitFor(
    () => {
      const later = afterCookie();
      return later.filter((h) => h.port === setterPort).length >= 2 && later.filter((h) => h.port !== setterPort).length >= 2;
    },
    { timeout: 60000, what: 'two more handshakes to each port after the cookie was set' },
  );
  assert.ok(handshakes.some((h) => h.port === setterPort));
  assert.deepEqual(
    handshakes.filter((h) => h.cookie !== null),
    [],
    'handshakes that carried a cookie',
  );
});
