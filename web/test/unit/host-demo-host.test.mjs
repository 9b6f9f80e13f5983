// The demo host: its endpoint descriptor, its answers and its peer checks.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { getEventListeners } from 'node:events';
import { startDemoHost, rendezvousDir } from '../../../tools/demo-host/host.mjs';
import { playScenario } from '../../../tools/demo-host/scenario.mjs';
import { VERSION } from '../project-version.mjs';
import { enableMockTimers } from './mock-timers.mjs';
import { importPackage } from '../../system-modules.mjs';

const { WebSocket } = await importPackage('ws');

test('rendezvous directory from an absolute XDG_DATA_HOME, else HOME, as the pet finds it', () => {
  assert.equal(rendezvousDir({ XDG_DATA_HOME: '/x' }), '/x/com.vrek.mochito');
  assert.equal(rendezvousDir({ HOME: '/h' }), '/h/.local/share/com.vrek.mochito');
  for (const relative of ['x', './x', ''])
    assert.equal(rendezvousDir({ XDG_DATA_HOME: relative, HOME: '/h' }), '/h/.local/share/com.vrek.mochito');
});

// Plays rounds of the scenario on a fake clock; resolves with what was sent
// and when, and the abort listeners left on the signal.
async function playOnFakeClock(t, rounds) {
  enableMockTimers(t.mock, ['setTimeout']);
  const sent = [];
  let now = 0;
  const host = { label: '演示', balance: 12.5, closed: false, log() {}, send: (m) => sent.push({ at: now, m }) };
  const stop = new AbortController();
  let finished = false;
  playScenario(host, { rounds, signal: stop.signal }).then(() => (finished = true));
  while (!finished) {
    await new Promise((resolve) => setImmediate(resolve));
    now += 100;
    t.mock.timers.tick(100);
  }
  return { sent, listeners: getEventListeners(stop.signal, 'abort').length };
}

test('the scenario leaves no abort listener behind, however many rounds it plays', async (t) => {
  const { listeners } = await playOnFakeClock(t, 20);
  assert.equal(listeners, 0);
});

test('every result of a round is seen: no stop hides it, and every kind of event comes', async (t) => {
  const { sent } = await playOnFakeClock(t, 1);
  const bubbleMs = 5000; // the default bubble time
  for (const [i, { at, m }] of sent.entries()) {
    if (m.type !== 'task-complete') continue;
    const hiding = sent.slice(i + 1).find((later) => later.m.type === 'working' || later.m.type === 'task-complete');
    assert.ok(!hiding || hiding.at - at >= bubbleMs, `${m.title} ${m.outcome} is hidden after ${hiding?.at - at} ms`);
  }
  const kinds = new Set(sent.map(({ m }) => (m.type === 'task-complete' ? `${m.outcome}${m.streak >= 2 ? '-streak' : ''}` : m.type)));
  for (const kind of ['web-url', 'balance', 'working', 'progress', 'success', 'error', 'error-streak', 'canceled'])
    assert.ok(kinds.has(kind), kind);
  assert.ok(sent.some(({ m }) => m.type === 'balance' && m.amount < 5), 'a balance low enough for the alert');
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
  pet.send(JSON.stringify({ type: 'hello', version: VERSION }));
  assert.equal((await host.waitFor('hello')).version, VERSION);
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
