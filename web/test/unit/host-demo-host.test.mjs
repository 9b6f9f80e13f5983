// The demo host: its endpoint descriptor, its answers and its peer checks.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { WebSocket } from 'ws';
import { startDemoHost, rendezvousDir } from '../../../tools/demo-host/host.mjs';

test('rendezvous directory from XDG_DATA_HOME, else HOME', () => {
  assert.equal(rendezvousDir({ XDG_DATA_HOME: '/x' }), '/x/com.vrek.mochito');
  assert.equal(rendezvousDir({ HOME: '/h' }), '/h/.local/share/com.vrek.mochito');
});

test('announces itself, answers the pet, ignores garbage and cleans up', async (t) => {
  const dataDir = mkdtempSync(join(tmpdir(), 'demo-host-'));
  t.after(() => rmSync(dataDir, { recursive: true, force: true }));
  const host = await startDemoHost({ dataDir, label: '演示', balance: 4.5 });
  const descriptor = JSON.parse(readFileSync(host.descriptorPath, 'utf8'));
  assert.deepEqual(descriptor, { pid: process.pid, port: host.port, label: '演示' });

  const pet = new WebSocket(`ws://127.0.0.1:${host.port}`);
  t.after(() => {
    pet.terminate();
    return host.close();
  });
  const answers = [];
  pet.on('message', (data) => answers.push(JSON.parse(data)));
  await new Promise((resolve) => pet.on('open', resolve));
  for (const junk of ['{', '42', 'null', '[]', '{"type":3}', Buffer.from([1, 2])]) pet.send(junk);
  pet.send('{"type":"hello","version":"0.3.3"}');
  assert.equal((await host.waitFor('hello')).version, '0.3.3');
  pet.send('{"type":"balance"}');
  pet.send('{"type":"balance","auto":true}');
  const shutdown = new Promise((resolve) => host.once('shutdown', resolve));
  pet.send('{"type":"shutdown"}');
  await shutdown;
  while (answers.length < 2) await new Promise((resolve) => setTimeout(resolve, 10));
  assert.deepEqual(
    host.received.map((r) => r.message.type),
    ['hello', 'balance', 'balance', 'shutdown'],
  );
  assert.deepEqual(answers, [
    { type: 'balance', amount: 4.5, currency: 'CNY' },
    { type: 'balance', amount: 4.5, currency: 'CNY', auto: true },
  ]);
  assert.equal(host.send({ type: 'bye' }), 1);
  const path = host.descriptorPath;
  await host.close();
  assert.equal(existsSync(path), false);
});
