// The window following the pointer while the character is dragged. Each
// position is taken from where the pointer is now against the point of the
// window it was pressed on, never from the pointer events' own screen
// coordinates: the web view reckons those from where it last knew the window
// to be, so events that arrive late, bunched or while the window moves would
// place the window by the wrong amount.
import { LogicalPosition } from '../../bridge/window.js';
import { createFaultReport } from '../../shared/fault-report.js';

// The window's logical position that keeps the grab point (the pointer's
// position inside the window at the press, logical px) under a pointer at
// cursor (physical px), at the given scale factor; null when it cannot be
// reckoned.
export function followTarget(cursor, scale, grab) {
  const x = cursor?.x / scale - grab.x;
  const y = cursor?.y / scale - grab.y;
  return Number.isFinite(x) && Number.isFinite(y) ? { x, y } : null;
}

/**
 * @typedef {object} PointerFollowParts
 * @property {PetWindow} petWindow
 * @property {RequestFrame} requestFrame
 * @property {FaultReport} [faults]
 */

/** @param {PointerFollowParts} parts */
export function createPointerFollow({ petWindow, requestFrame, faults = createFaultReport() }) {
  let grab = null; // the grab point of the press being followed
  let framePending = false;

  // Reads the pointer and sends the window's new position; resolves once the
  // position has been sent and answered. Failures leave the window where it is.
  async function step(grabPoint) {
    try {
      const [cursor, scale] = await Promise.all([petWindow.cursorPosition(), petWindow.scaleFactor()]);
      const target = followTarget(cursor, scale, grabPoint);
      if (target) await petWindow.setPosition(new LogicalPosition(target.x, target.y));
    } catch (err) {
      faults.unlessRefusal('window not moved with the pointer', err);
    }
  }

  function begin(grabPoint) {
    grab = { x: grabPoint.x, y: grabPoint.y };
  }

  // At most one step per animation frame. Steps may overlap; the native side
  // answers the reads and applies the positions in the order they were sent,
  // so the newest reading is the last one applied.
  function request() {
    if (!grab || framePending) return;
    framePending = true;
    requestFrame(() => {
      framePending = false;
      if (grab) step(grab);
    });
  }

  // Ends the press; a drag takes one last step, so that the window stands
  // where the pointer left it whatever the earlier steps were.
  function finish(wasDrag) {
    const grabPoint = grab;
    grab = null;
    if (!wasDrag || !grabPoint) return Promise.resolve();
    return step(grabPoint);
  }

  return { begin, request, finish };
}
