// Her first touch after a start, as a new user meets it on a machine without
// a sound card: the very first drag follows the hand exactly, and every
// double click asks the host for the balance once and at once. Each start is
// a fresh process with fresh data and caches, so the web view's media engine
// starts from nothing (it builds its plugin cache), which is what used to
// hold up her first press.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { usePetFixture } from './fixture.mjs';
import { dragPointer, run, screenshot, waitFor, windowInfo } from './lib.mjs';

const SPRITE_HEIGHT = 146; // default settings on a 1920 × 1080 monitor

const kit = usePetFixture();

// A start as a new user's: data and caches of its own. Her first touch
// follows the window at once, so nothing waits for her page to settle.
async function freshStart(t) {
  const cacheHome = mkdtempSync(join(tmpdir(), 'vrek-cache-'));
  t.after(() => rmSync(cacheHome, { recursive: true, force: true }));
  const { pet, id } = await kit.launch(t, { env: { XDG_CACHE_HOME: cacheHome }, settle: false });
  return { pet, id, stop: () => pet.kill() };
}

function spriteCentre(geometry) {
  return { x: geometry.x + Math.round(geometry.width / 2), y: geometry.y + geometry.height - SPRITE_HEIGHT / 2 };
}

test('in 10 fresh starts the very first drag ends with her window where the displacement puts it', async (t) => {
  const misses = [];
  for (let start = 0; start < 10; start += 1) {
    const { id, stop } = await freshStart(t);
    const before = windowInfo(kit.display, id);
    const from = spriteCentre(before);
    // Far from every edge, so that the release docks nowhere.
    const to = { x: from.x - 788, y: from.y - 383 };
    await dragPointer(kit.display, from, to, { steps: 40 });
    const want = { x: before.x + to.x - from.x, y: before.y + to.y - from.y };
    const near = (g) => Math.abs(g.x - want.x) <= 2 && Math.abs(g.y - want.y) <= 2;
    const end = await waitFor(
      () => {
        const g = windowInfo(kit.display, id);
        return near(g) ? g : null;
      },
      { timeout: 3000, interval: 100, what: 'her window at the dragged-to place' },
    ).catch(() => windowInfo(kit.display, id));
    if (!near(end)) {
      misses.push(`start ${start + 1}: at (${end.x}, ${end.y}) instead of (${want.x}, ${want.y})`);
      screenshot(kit.display, `first-touch-drag-missed-${start + 1}`);
    }
    await stop();
  }
  assert.deepEqual(misses, []);
});

test('20 double clicks send 20 balance queries, the first within 500 ms of its click', async (t) => {
  const { id } = await freshStart(t);
  const at = spriteCentre(windowInfo(kit.display, id));
  run('xdotool', ['mousemove', String(at.x), String(at.y)], kit.display.env);
  await sleep(200);
  const sentBefore = kit.host.messages.length;
  const manualQueries = () =>
    kit.host.messages.slice(sentBefore).filter(({ message }) => message.type === 'balance' && message.auto !== true);

  const clicks = [];
  for (let n = 0; n < 20; n += 1) {
    clicks.push(Date.now());
    run('xdotool', ['click', '--repeat', '2', '--delay', '80', '1'], kit.display.env);
    if (n === 0) {
      await waitFor(() => manualQueries().length > 0, { timeout: 5000, interval: 10, what: 'the first query' });
      const delay = manualQueries()[0].at - clicks[0];
      assert.ok(delay <= 500, `the first query came ${delay} ms after its click`);
    }
    // Longer than the double-click time: the next click starts a new pair.
    await sleep(800);
  }
  await sleep(1500);
  assert.equal(manualQueries().length, 20, 'one query per double click, none without one');
});
