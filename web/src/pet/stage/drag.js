// Dragging the character: a press that moves far enough becomes a drag, the
// window follows the pointer and her run cycle turns with it, and the release
// snaps her to a near screen edge and saves where she stands.
import { createFaultReport } from '../../shared/fault-report.js';
import { createPointerFollow } from './pointer-follow.js';

// Accumulated movement (CSS px) that makes a press a drag, and movement
// against the run direction that turns her round.
const dragThreshold = 8;
const flipThreshold = 16;

/**
 * @typedef {object} DragParts
 * @property {PageState} state
 * @property {PetWindow} petWindow
 * @property {PetElements} elements
 * @property {Window} win
 * @property {Display} display
 * @property {Player} player
 * @property {Sounds} sounds
 * @property {Balance} balance
 * @property {Placement} placement
 * @property {Menu} hitArea
 * @property {FaultReport} [faults]
 */

/** @param {DragParts} parts */
export function createDrag({
  state,
  petWindow,
  elements,
  win,
  display,
  player,
  sounds,
  balance,
  placement,
  hitArea,
  faults = createFaultReport(),
}) {
  const stageFlags = state.flags;
  const { petImg } = elements;
  let pointerHeld = false;
  let dragDistance = 0;
  let flipAccumulator = 0;
  let lastPointer = { x: 0, y: 0 };
  const follow = createPointerFollow({
    petWindow,
    requestFrame: (fn) => win.requestAnimationFrame(fn),
    faults,
  });

  function onPointerDown(event) {
    if (event.button !== 0) return;
    pointerHeld = true;
    try {
      petImg.setPointerCapture(event.pointerId);
    } catch (err) {
      // Without capture the window's own release handlers still end the press.
      faults.unlessRefusal('pointer not captured', err);
    }
    hitArea.setPointerHeld(true);
    dragDistance = 0;
    flipAccumulator = 0;
    lastPointer = { x: event.screenX, y: event.screenY };
    sounds.ensureSounds();
    // The window stands still while it is pressed, so the press's own point
    // in the window is the grab point (one CSS px is one logical px).
    follow.begin({ x: event.clientX, y: event.clientY });
  }

  function onPointerMove(event) {
    if (!pointerHeld) return;
    if (event.buttons === 0) {
      endDrag();
      return;
    }
    const dx = event.screenX - lastPointer.x;
    const dy = event.screenY - lastPointer.y;
    lastPointer = { x: event.screenX, y: event.screenY };
    dragDistance += Math.abs(dx) + Math.abs(dy);
    if (dragDistance < dragThreshold) return;
    if (!stageFlags.dragging) {
      stageFlags.dragging = true;
      placement.showUndocked();
    }
    follow.request();
    const direction = dx > 0 ? 'right' : 'left';
    if (direction !== player.runDirection) {
      flipAccumulator += Math.abs(dx);
      if (flipAccumulator >= flipThreshold) {
        player.startRunCycle(direction);
        flipAccumulator = 0;
      }
    } else {
      flipAccumulator = 0;
    }
  }

  // Every release event of the press calls it; only the first acts.
  function endDrag() {
    if (!pointerHeld) return;
    pointerHeld = false;
    stageFlags.dragging = false;
    hitArea.setPointerHeld(false);
    const wasDrag = dragDistance >= dragThreshold;
    const placed = follow.finish(wasDrag);
    if (wasDrag) {
      placed
        .then(() => placement.snapToEdge())
        .then(() => placement.savePosition())
        .catch((err) => faults.report('drag not ended', err));
    } else {
      display.render();
    }
  }

  // The handlers on the character, and the window's that end a press the
  // character did not see released.
  function attachPointerHandlers() {
    petImg.addEventListener('pointerdown', onPointerDown);
    petImg.addEventListener('pointermove', onPointerMove);
    for (const name of ['pointerup', 'pointercancel', 'lostpointercapture']) {
      petImg.addEventListener(name, endDrag);
    }
    for (const name of ['pointerup', 'pointercancel', 'blur']) {
      win.addEventListener(name, endDrag);
    }
    petImg.addEventListener('dblclick', () => balance.queryBalanceManual());
  }

  return { attachPointerHandlers };
}
