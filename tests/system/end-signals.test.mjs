// How she ends on a signal from outside: a Ctrl-C in her terminal (INT), a
// closed terminal (HUP), a logout or a service manager's stop (TERM, sent to
// all her processes at once) and `kill` (TERM to her alone) each end her in
// order with status 0, her web processes gone with her and her lock free;
// and where she was let go a moment before a logout is where the next start
// shows her.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import { usePetFixture } from './fixture.mjs';
import { dragPointer, run, screenshot, settledWindow, waitFor, windowInfo } from './lib.mjs';

const SPRITE_HEIGHT = 146; // default settings on a 1920 × 1080 monitor

const kit = usePetFixture({ display: { width: 1920, height: 1080 } });

// Her process and every process it started, and theirs.
function processTree(root) {
  const parents = new Map();
  for (const line of run('ps', ['-e', '-o', 'pid=,ppid=']).trim().split('\n')) {
    const [pid, ppid] = line.trim().split(/\s+/).map(Number);
    parents.set(pid, ppid);
  }
  const tree = [root];
  for (let grew = true; grew; ) {
    grew = false;
    for (const [pid, ppid] of parents) {
      if (tree.includes(ppid) && !tree.includes(pid)) {
        tree.push(pid);
        grew = true;
      }
    }
  }
  return tree;
}

// A process that has ended is gone, or a zombie that nobody has reaped yet.
function running(pid) {
  try {
    return !/^\d+ \(.*\) Z /.test(readFileSync(`/proc/${pid}/stat`, 'utf8'));
  } catch {
    return false;
  }
}

const commandOf = (pid) => {
  try {
    return readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
  } catch {
    return '';
  }
};

// Her lock is free when another holder can take it at once.
const lockFree = (dataHome) => run('flock', ['--nonblock', join(dataHome.rendezvous, 'pet.lock'), 'true'], process.env, true) !== null;

const cases = [
  { name: 'a Ctrl-C in her terminal (INT to all her processes)', signal: 'SIGINT', all: true },
  { name: 'a closed terminal (HUP to all her processes)', signal: 'SIGHUP', all: true },
  { name: 'a logout or a service stop (TERM to all her processes)', signal: 'SIGTERM', all: true },
  { name: '`kill` (TERM to her alone)', signal: 'SIGTERM', all: false },
];

for (const { name, signal, all } of cases) {
  test(`${name} ends her with status 0, nothing of hers left and her lock free`, async (t) => {
    const { pet, dataHome } = await kit.start(t);
    const helpers = await waitFor(
      () => {
        const tree = processTree(pet.child.pid);
        return tree.some((pid) => commandOf(pid).startsWith('WebKitWebProc')) && tree.some((pid) => commandOf(pid).startsWith('WebKitNetwork')) ? tree : null;
      },
      { what: 'her web content and network processes' },
    );
    assert.equal(lockFree(dataHome), false, 'she holds her lock while she runs');

    process.kill(all ? -pet.child.pid : pet.child.pid, signal);
    assert.equal(await pet.waitExit(30000), 0, pet.stderr);
    await waitFor(() => !helpers.some(running), {
      timeout: 30000,
      what: `her processes to end (left: ${helpers.filter(running).map((pid) => `${pid} ${commandOf(pid)}`)})`,
    });
    assert.ok(lockFree(dataHome), 'her lock is free');
    assert.doesNotMatch(pet.stderr, /content process of the .* window|network process ended|didn't exit as expected/);
  });
}

test('where she was let go 0.2 s before a logout ended all her processes is where the next start shows her', async (t) => {
  const dataHome = kit.makeDataHome(t);
  const { pet, id } = await kit.launch(t, { dataHome });
  const start = windowInfo(kit.display, id);
  const from = { x: Math.round(start.x + start.width / 2), y: Math.round(start.y + start.height - SPRITE_HEIGHT / 2) };
  // Far from every edge, so that she stays where she is let go.
  const to = { x: from.x - 500, y: from.y - 250 };
  const want = { x: start.x + to.x - from.x, y: start.y + to.y - from.y };
  const near = (g) => Math.abs(g.x - want.x) <= 2 && Math.abs(g.y - want.y) <= 2;
  await dragPointer(kit.display, from, to, { steps: 20 });

  // The page has taken the drop: her window stands there, the drag is over,
  // and her page answers through the native side again.
  await waitFor(() => near(windowInfo(kit.display, id)), { interval: 20, what: `her window at (${want.x}, ${want.y})` });
  await kit.host.layoutWhen((l) => l.shown !== 'drag', 'the drag ended', { interval: 20 });
  const geom = await kit.host.ask({ type: 'debug-geom' }, 'geom');
  assert.ok(near(geom), `her page reads her window at (${want.x}, ${want.y}): ${JSON.stringify(geom)}`);
  await sleep(200);
  process.kill(-pet.child.pid, 'SIGTERM');
  assert.equal(await pet.waitExit(30000), 0, pet.stderr);
  await waitFor(() => lockFree(dataHome), { timeout: 30000, what: 'her lock to be free' });

  const next = await kit.start(t, { dataHome });
  await settledWindow(kit.display, next.id, { accept: near, timeout: 30000, what: `her window shown at (${want.x}, ${want.y})` }).catch((error) => {
    screenshot(kit.display, 'end-signals-drop-kept');
    throw error;
  });
});
