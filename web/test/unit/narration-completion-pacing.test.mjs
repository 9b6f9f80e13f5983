// The pacing of the host's completions: each merged at once, a burst shown
// at the next turn, later ones no sooner than 250 ms after the end of the
// last showing, however long a showing takes and even when one fails.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createCompletionPacing } from '../../src/pet/narration/completion-pacing.js';

function makePacing({ showingMs = 0, failing = () => false } = {}) {
  let now = 0;
  const timers = [];
  const log = [];
  const faults = [];
  const announce = {
    mergeTask: (title) => log.push(['merge', title, now]),
    presentAnnouncement: () => {
      log.push(['show', now]);
      now += showingMs;
      if (failing()) throw new TypeError('broken');
    },
  };
  const pacing = createCompletionPacing({
    announce,
    timers: { setTimeout: (fn, ms) => timers.push({ at: now + ms, fn }) },
    now: () => now,
    faults: { report: (where) => faults.push(where) },
  });
  const advanceTo = (target) => {
    for (;;) {
      timers.sort((a, b) => a.at - b.at);
      if (!timers.length || timers[0].at > target) break;
      const timer = timers.shift();
      now = Math.max(now, timer.at);
      timer.fn();
    }
    now = Math.max(now, target);
  };
  const shows = () => log.filter(([kind]) => kind === 'show').map(([, at]) => at);
  return { pacing, log, faults, advanceTo, shows, at: () => now };
}

test('a burst is shown once at the next turn; later completions 250 ms after the end of the showing', () => {
  const { pacing, log, advanceTo, shows } = makePacing({ showingMs: 40 });
  for (const title of ['a', 'b', 'c']) pacing.taskCompleted(title, 'success', '', 0);
  assert.deepEqual(log.map(([kind, title]) => [kind, title]), [['merge', 'a'], ['merge', 'b'], ['merge', 'c']], 'merged at once');
  advanceTo(0);
  assert.deepEqual(shows(), [0]);
  advanceTo(100);
  pacing.taskCompleted('d', 'success', '', 0);
  advanceTo(289);
  assert.deepEqual(shows(), [0], 'the showing ended at 40 ms');
  advanceTo(290);
  assert.deepEqual(shows(), [0, 290]);
  advanceTo(10000);
  pacing.taskCompleted('e', 'error', '', 0);
  advanceTo(10000);
  assert.deepEqual(shows(), [0, 290, 10000], 'after a quiet while, at the next turn');
});

test('a showing that fails is reported and the next completions are still shown', () => {
  let fail = true;
  const { pacing, faults, advanceTo, shows } = makePacing({ failing: () => fail });
  pacing.taskCompleted('a', 'success', '', 0);
  advanceTo(0);
  assert.deepEqual(faults, ['announcement not shown']);
  fail = false;
  pacing.taskCompleted('b', 'success', '', 0);
  advanceTo(1000);
  assert.deepEqual(shows(), [0, 250]);
});
