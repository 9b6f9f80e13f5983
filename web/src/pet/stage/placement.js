// Where the pet window stands: her sprite's layout, the saved position and
// docked side, docking at a screen edge and keeping her sprite on a monitor.
import { PhysicalPosition } from '../../bridge/window.js';
import { createFaultReport } from '../../shared/fault-report.js';
import {
  defaultPosition,
  dockedX,
  keepOnScreenTarget,
  keepSpriteOn,
  monitorBounds,
  parseStoredPosition,
  positionOnSomeMonitor,
  roundHalfUp,
  shownPart,
  sideMargin,
  snapTarget,
} from './geometry.js';

const positionKey = 'mochito-position-v2';
const edgeKey = 'mochito-edge-v1';

/**
 * @typedef {object} PlacementParts
 * @property {PageState} state
 * @property {Invoke} invoke
 * @property {PetWindow} petWindow
 * @property {PetElements} elements
 * @property {PetStorage} storage
 * @property {Bubble} bubble
 * @property {Menu} hitArea
 * @property {Display['render']} render
 * @property {FaultReport} [faults]
 */

// state: the page state (flags, layout); invoke: the bridge; petWindow: the
// window handle; elements: petImg, videoLayers, bubbleEl; storage:
// get/set/remove; bubble: layoutBubble(); hitArea: reportHitArea(); render():
// the display's render; faults: the fault report.
//
// It owns the sprite layout and the docked side (flags.edge) of the page state.
/** @param {PlacementParts} parts */
export function createPlacement({
  state,
  invoke,
  petWindow,
  elements,
  storage,
  bubble,
  hitArea,
  render,
  faults = createFaultReport(),
}) {
  const stageFlags = state.flags;
  const { bubbleEl, petImg, videoLayers } = elements;

  // The window's frame in physical px: the bounds of the monitor readMonitor
  // gives (by default the window's current one; a list of them for all
  // monitors), the outer position and size, the scale factor, and from them
  // the side band and her sprite's height (0 before the first layout). null
  // without a monitor; rejects when a read fails.
  // The four reads are asked for together: each is a round trip to the
  // native side, and none depends on another.
  /** @param {() => Promise<Monitor | Monitor[] | null>} [readMonitor] */
  async function readFrame(readMonitor = () => petWindow.currentMonitor()) {
    const [monitor, { x, y }, { width, height }, scale] = await Promise.all([
      readMonitor(),
      petWindow.outerPosition(),
      petWindow.outerSize(),
      petWindow.scaleFactor(),
    ]);
    if (!monitor) return null;
    const bounds = Array.isArray(monitor) ? monitor.map(monitorBounds) : monitorBounds(monitor);
    return {
      bounds,
      x,
      y,
      width,
      height,
      scale,
      band: sideMargin(width, state.layout.spriteWidth * scale),
      spriteHeight: state.layout.spriteHeight * scale,
    };
  }

  // Reads which part of the window its monitor shows, for the bubble, which
  // must stay on it; lays the bubble out again when that changed. Only the
  // newest of overlapping reads counts.
  let shownReads = 0;
  async function noteShownPart() {
    const read = (shownReads += 1);
    let part;
    try {
      const frame = await readFrame();
      part = frame ? shownPart(frame.bounds, frame.x, frame.width, frame.scale) : null;
    } catch (err) {
      faults.unlessRefusal('shown part of the window not read', err);
      return;
    }
    if (read !== shownReads) return;
    const known = state.layout.shownPart;
    if (known?.left === part?.left && known?.right === part?.right) return;
    state.layout.shownPart = part;
    bubble.layoutBubble();
  }

  function moveTo({ x, y }) {
    return petWindow.setPosition(new PhysicalPosition(x, y));
  }

  function applySpriteLayout(info) {
    for (const element of [petImg, ...videoLayers]) {
      element.style.width = `${info.sprite_w}px`;
      element.style.height = `${info.sprite_h}px`;
      element.style.marginLeft = `${-info.sprite_w / 2}px`;
    }
    state.layout.spriteWidth = info.sprite_w;
    state.layout.spriteHeight = info.sprite_h;
    state.layout.bubbleMaxWidth = info.bubble_max_w;
    bubbleEl.style.bottom = `${info.sprite_h + 10}px`;
    bubble.layoutBubble();
    hitArea.reportHitArea();
  }

  async function handleLayoutChanged(info) {
    applySpriteLayout(info);
    try {
      if (stageFlags.edge) await dockToEdge(stageFlags.edge, { keepSpriteOnMonitor: true });
      else await keepOnScreen();
    } catch (err) {
      faults.unlessRefusal('not placed after a layout change', err);
      return;
    }
    bubble.layoutBubble();
    hitArea.reportHitArea();
    await savePosition();
  }

  async function restorePosition() {
    try {
      const stored = parseStoredPosition(storage.get(positionKey));
      if (stored) {
        await moveTo((await storedPositionShown(stored)) ?? stored);
      } else {
        const frame = await readFrame(() => petWindow.primaryMonitor());
        if (!frame) return;
        await moveTo(defaultPosition(frame.bounds, frame.width, frame.height, frame.scale));
      }
    } catch (err) {
      faults.unlessRefusal('position not restored; the window stays where it is', err);
    }
    await noteShownPart();
  }

  // A stored position at which her sprite would stand whole on no monitor (its
  // monitor is gone, or smaller now) moves the least distance onto the
  // nearest one: she stays as near as can be to where the user left her, and
  // a side she was docked at mostly stays true. null: the position may stay,
  // or the monitors cannot be read.
  async function storedPositionShown(stored) {
    try {
      const frame = await readFrame(() => petWindow.availableMonitors());
      if (!Array.isArray(frame?.bounds)) return null;
      const { width, height, scale } = frame;
      const sprite = await spriteSize();
      return positionOnSomeMonitor(
        frame.bounds,
        stored.x,
        stored.y,
        width,
        height,
        sideMargin(width, sprite.width * scale),
        sprite.height * scale,
      );
    } catch (err) {
      faults.unlessRefusal('monitors not read', err);
      return null;
    }
  }

  // The sprite's logical size. The start places her before it applies the
  // layout, so until then the native side's record tells it; without one the
  // window's width and its bottom edge stand for her.
  async function spriteSize() {
    if (state.layout.spriteWidth > 0) {
      return { width: state.layout.spriteWidth, height: state.layout.spriteHeight };
    }
    // get_init refuses before the first layout.
    const info = await invoke('get_init').catch((err) => {
      faults.unlessRefusal('sprite size not read', err);
      return null;
    });
    const width = Number(info?.sprite_w);
    const height = Number(info?.sprite_h);
    return {
      width: Number.isFinite(width) && width > 0 ? width : 0,
      height: Number.isFinite(height) && height > 0 ? height : 0,
    };
  }

  function forgetPosition() {
    storage.remove(positionKey);
  }

  // Back to where she starts when no position is stored.
  function resetPosition() {
    forgetPosition();
    return restorePosition();
  }

  async function savePosition() {
    try {
      const { x, y } = await petWindow.outerPosition();
      storage.set(positionKey, `${x},${y}`);
    } catch (err) {
      faults.unlessRefusal('position not saved', err);
    }
  }

  // The side she is docked at ('left', 'right', or null for none): kept for
  // the next start and shown at once.
  function setDockedSide(side) {
    stageFlags.edge = side;
    storage.set(edgeKey, side ?? '');
    render();
  }

  // She stands at this side (or at none) for now: shown at once, while the
  // side kept for the next start stays. Only a drag's snap decides that one;
  // the test commands dock and undock her for the moment alone.
  function showDockedSide(side) {
    stageFlags.edge = side;
    render();
  }

  // Dragged, or a snap failed: undocked until a snap decides.
  function showUndocked() {
    showDockedSide(null);
  }

  function restoreEdge() {
    const side = storage.get(edgeKey);
    if (side) stageFlags.edge = side;
  }

  // Rejects when a window operation fails; the caller stops there. With
  // keepSpriteOnMonitor her whole sprite also stays on the monitor vertically.
  async function dockToEdge(side, { keepSpriteOnMonitor = false } = {}) {
    const frame = await readFrame();
    if (!frame) return;
    const { bounds, y, width, height, band, spriteHeight } = frame;
    const x = roundHalfUp(dockedX(bounds, side, width, band));
    await moveTo(keepSpriteOnMonitor ? keepSpriteOn(bounds, x, y, width, height, band, spriteHeight) : { x, y });
    await noteShownPart();
  }

  async function snapToEdge() {
    let side;
    try {
      const frame = await readFrame();
      if (!frame) {
        showUndocked();
        return;
      }
      const { bounds, x, y, width, height, scale, band, spriteHeight } = frame;
      const snapped = snapTarget(bounds, x, width, band, scale);
      side = snapped.side;
      // Wherever she is let go, her whole sprite stays on the monitor: not
      // in a strip below a smaller monitor, nor with her head above its top.
      const target = keepSpriteOn(bounds, snapped.x, y, width, height, band, spriteHeight);
      if (side || target.x !== x || target.y !== y) await moveTo(target);
    } catch (err) {
      faults.unlessRefusal('not snapped to an edge', err);
      showUndocked();
      return;
    }
    setDockedSide(side);
    bubble.layoutBubble();
    await noteShownPart();
  }

  async function keepOnScreen() {
    try {
      const frame = await readFrame();
      if (!frame) return;
      const { bounds, x, y, width, height, band, spriteHeight } = frame;
      const kept = keepOnScreenTarget(bounds, x, y, width, height, band) ?? { x, y };
      // A window taller than the monitor keeps its top on it; her sprite at
      // its bottom stays on it all the same.
      const target = keepSpriteOn(bounds, kept.x, kept.y, width, height, band, spriteHeight);
      if (target.x !== x || target.y !== y) await moveTo(target);
    } catch (err) {
      faults.unlessRefusal('not kept on screen; the window stays where it is', err);
    }
    await noteShownPart();
  }

  return {
    applySpriteLayout,
    handleLayoutChanged,
    restorePosition,
    forgetPosition,
    resetPosition,
    savePosition,
    restoreEdge,
    setDockedSide,
    showDockedSide,
    showUndocked,
    dockToEdge,
    snapToEdge,
    noteShownPart,
  };
}
