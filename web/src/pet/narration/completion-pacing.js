// The host's completions reach the announcement here. Each is merged as it
// arrives, so that everything that reads the announcement sees it at once;
// what was merged is shown (one render, one bubble layout, one end timer) at
// the next turn, and then at most once every PRESENT_GAP_MS, counted from the
// end of the last showing. A host that reports hundreds of completions a
// second then costs her a few showings a second, not one each.
import { createFaultReport } from '../../shared/fault-report.js';

const PRESENT_GAP_MS = 250;

/**
 * @typedef {object} CompletionPacingParts
 * @property {Pick<Announce, 'mergeTask' | 'presentAnnouncement'>} announce
 * @property {Timers} [timers]
 * @property {() => number} [now]
 * @property {FaultReport} [faults]
 */

/** @param {CompletionPacingParts} parts */
export function createCompletionPacing({
  announce,
  timers = globalThis,
  now = () => globalThis.performance.now(),
  faults = createFaultReport(),
}) {
  let presentTimer = null;
  let lastShownAt = -Infinity;

  function present() {
    presentTimer = null;
    try {
      announce.presentAnnouncement();
    } catch (err) {
      faults.report('announcement not shown', err);
    }
    lastShownAt = now();
  }

  // The host link's handler of "task-complete".
  function taskCompleted(title, outcome, label, streak) {
    announce.mergeTask(title, outcome, label, streak);
    if (presentTimer !== null) return;
    presentTimer = timers.setTimeout(present, Math.max(0, lastShownAt + PRESENT_GAP_MS - now()));
  }

  return { taskCompleted };
}
