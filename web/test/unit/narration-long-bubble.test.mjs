import { test } from 'node:test';
import assert from 'node:assert/strict';
import { MAX_TIMER_DELAY_MS, timerDelay } from '../../src/shared/timer-delay.js';

test('bubble times beyond what a timer holds stay long instead of ending at once', () => {
  const cases = [
    [0, 0],
    [5000, 5000],
    [MAX_TIMER_DELAY_MS, MAX_TIMER_DELAY_MS],
    [2 ** 31, MAX_TIMER_DELAY_MS],
    [4294967295, MAX_TIMER_DELAY_MS],
    [-1, 0],
  ];
  for (const [ms, expected] of cases) assert.equal(timerDelay(ms), expected, String(ms));
});
