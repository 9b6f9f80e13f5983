// The stored edge across the test commands and a page start: "edge" and
// "reset" dock and undock her for now, and the side a drag left her at is
// the one the next start docks her at.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { FakeClock, wireFakePage } from './host-support/harness.mjs';
import * as page from './host-support/fake-page.mjs';

const edgeKey = 'mochito-edge-v1';
// The timers the commands arm (work's end, the bubble's) wait on a clock that
// the tests never move.
new FakeClock().install();

// The pet page as the page script wires it, over a local storage that keeps
// what is written to it.
function wireOver(kept) {
  const storage = {
    get: (key) => kept.get(key) ?? null,
    set: (key, value) => kept.set(key, String(value)),
    remove: (key) => kept.delete(key),
  };
  return wireFakePage(page, { storage, faults: { report() {}, unlessRefusal() {}, ignoreRefusal: () => () => {} } });
}

const commands = [
  [{ cmd: 'edge', side: 'left' }],
  [{ cmd: 'edge', side: null }],
  [{ cmd: 'reset' }],
  [{ cmd: 'edge', side: 'left' }, { cmd: 'reset' }],
  [{ cmd: 'edge', side: null }, { cmd: 'edge', side: 'left' }],
];

for (const stored of ['right', '']) {
  for (const run of commands) {
    test(`stored edge "${stored}": ${run.map((c) => JSON.stringify(c)).join(', ')} keeps it, and the next start docks from it`, async () => {
      const kept = new Map([[edgeKey, stored]]);
      const first = wireOver(kept);
      for (const command of run) first.runTestCommand(command);
      await new Promise((resolve) => setImmediate(resolve));
      assert.equal(page.stageFlags.edge, run.at(-1).side ?? null, 'docked for now as the command says');
      assert.equal(kept.get(edgeKey), stored);

      page.stageFlags.edge = null;
      wireOver(kept).placement.restoreEdge();
      assert.equal(page.stageFlags.edge, stored || null);
    });
  }
}
