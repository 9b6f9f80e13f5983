// Placement of the pet window: sprite layout, saved position, docking at a
// screen edge, dragging, the context menu and the hit-area reports that keep
// mouse input passing through everywhere but over the character.
import { PhysicalPosition } from '../../bridge/window.js';
import {
  defaultPosition,
  dockedX,
  hitAreaKey,
  keepOnScreenTarget,
  keepSpriteOn,
  menuPosition,
  monitorBounds,
  parseStoredPosition,
  positionOnSomeMonitor,
  roundHalfUp,
  sideMargin,
  snapTarget,
} from './geometry.js';
import { createPointerFollow } from './pointer-follow.js';

export const positionKey = 'mochito-position-v2';
export const edgeKey = 'mochito-edge-v1';
const dragThreshold = 8;
const flipThreshold = 16;

// state: the page state (flags, layout); invoke: the bridge; petWindow: the
// window handle; elements: the page's elements; storage: get/set/remove;
// win: innerWidth, innerHeight, addEventListener, requestAnimationFrame;
// display: render(); player: runDirection, startRunCycle(); bubble:
// layoutBubble(), showBubble(); sounds: ensureSounds(); balance:
// queryBalanceManual(); host: webUrl().
export function createPlacement({
  state,
  invoke,
  petWindow,
  elements,
  storage,
  win,
  display,
  player,
  bubble,
  sounds,
  balance,
  host,
}) {
  const stageFlags = state.flags;
  const { bubbleEl, menuEl, menuSettings, menuTest, menuVrek, petImg, videoLayers } = elements;
  let startScaleFactor = 1;
  let pointerHeld = false;
  let dragDistance = 0;
  let flipAccumulator = 0;
  let lastPointer = { x: 0, y: 0 };
  let lastHitReport = '';
  const follow = createPointerFollow({
    petWindow,
    requestFrame: (fn) => win.requestAnimationFrame(fn),
  });

  function requestStartScaleFactor() {
    petWindow
      .scaleFactor()
      .then((factor) => {
        if (Number.isFinite(factor) && factor > 0) startScaleFactor = factor;
      })
      .catch(() => {});
  }

  function sideMarginFor(windowWidth, scale) {
    return sideMargin(windowWidth, state.layout.spriteWidth * scale);
  }

  // Her sprite's height in physical px; 0 before the first layout.
  function spriteHeightFor(scale) {
    return state.layout.spriteHeight * scale;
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
    reportHitArea();
  }

  async function handleLayoutChanged(info) {
    applySpriteLayout(info);
    try {
      if (stageFlags.edge) await dockToEdge(stageFlags.edge, { keepSpriteOnMonitor: true });
      else await keepOnScreen();
    } catch {
      return;
    }
    bubble.layoutBubble();
    reportHitArea();
    await savePosition();
  }

  async function restorePosition() {
    try {
      const stored = parseStoredPosition(storage.get(positionKey));
      if (stored) {
        const target = (await storedPositionShown(stored)) ?? stored;
        await petWindow.setPosition(new PhysicalPosition(target.x, target.y));
        return;
      }
      const monitor = await petWindow.primaryMonitor();
      if (!monitor) return;
      const { width, height } = await petWindow.outerSize();
      const scale = await petWindow.scaleFactor();
      const target = defaultPosition(monitorBounds(monitor), width, height, scale);
      await petWindow.setPosition(new PhysicalPosition(target.x, target.y));
    } catch {
      // The window stays where it is.
    }
  }

  // A stored position at which her sprite would stand whole on no monitor (its
  // monitor is gone, or smaller now) moves the least distance onto the
  // nearest one: she stays as near as can be to where the user left her, and
  // a side she was docked at mostly stays true. null: the position may stay,
  // or the monitors cannot be read.
  async function storedPositionShown(stored) {
    try {
      const monitors = await petWindow.availableMonitors();
      if (!Array.isArray(monitors)) return null;
      const { width, height } = await petWindow.outerSize();
      const scale = await petWindow.scaleFactor();
      const sprite = await spriteSize();
      const band = sideMargin(width, sprite.width * scale);
      return positionOnSomeMonitor(
        monitors.map(monitorBounds),
        stored.x,
        stored.y,
        width,
        height,
        band,
        sprite.height * scale,
      );
    } catch {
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
    const info = await invoke('get_init').catch(() => null);
    const width = Number(info?.sprite_w);
    const height = Number(info?.sprite_h);
    return {
      width: Number.isFinite(width) && width > 0 ? width : 0,
      height: Number.isFinite(height) && height > 0 ? height : 0,
    };
  }

  async function savePosition() {
    try {
      const { x, y } = await petWindow.outerPosition();
      storage.set(positionKey, `${x},${y}`);
    } catch {
      // Nothing stored this time.
    }
  }

  // Rejects when a window operation fails; the caller stops there. With
  // keepSpriteOnMonitor her whole sprite also stays on the monitor vertically.
  async function dockToEdge(side, { keepSpriteOnMonitor = false } = {}) {
    const monitor = await petWindow.currentMonitor();
    if (!monitor) return;
    const { y } = await petWindow.outerPosition();
    const { width, height } = await petWindow.outerSize();
    const scale = await petWindow.scaleFactor();
    const band = sideMarginFor(width, scale);
    const bounds = monitorBounds(monitor);
    const x = roundHalfUp(dockedX(bounds, side, width, band));
    const target = keepSpriteOnMonitor
      ? keepSpriteOn(bounds, x, y, width, height, band, spriteHeightFor(scale))
      : { x, y };
    await petWindow.setPosition(new PhysicalPosition(target.x, target.y));
  }

  async function snapToEdge() {
    let side;
    try {
      const monitor = await petWindow.currentMonitor();
      if (!monitor) {
        stageFlags.edge = null;
        return;
      }
      const { x, y } = await petWindow.outerPosition();
      const { width, height } = await petWindow.outerSize();
      const scale = await petWindow.scaleFactor();
      const band = sideMarginFor(width, scale);
      const bounds = monitorBounds(monitor);
      const snapped = snapTarget(bounds, x, width, band, scale);
      side = snapped.side;
      // Wherever she is let go, her whole sprite stays on the monitor: not
      // in a strip below a smaller monitor, nor with her head above its top.
      const target = keepSpriteOn(bounds, snapped.x, y, width, height, band, spriteHeightFor(scale));
      if (side || target.x !== x || target.y !== y) {
        await petWindow.setPosition(new PhysicalPosition(target.x, target.y));
      }
    } catch {
      stageFlags.edge = null;
      return;
    }
    stageFlags.edge = side;
    storage.set(edgeKey, side ?? '');
    bubble.layoutBubble();
  }

  async function keepOnScreen() {
    try {
      const monitor = await petWindow.currentMonitor();
      if (!monitor) return;
      const { x, y } = await petWindow.outerPosition();
      const { width, height } = await petWindow.outerSize();
      const scale = await petWindow.scaleFactor();
      const band = sideMarginFor(width, scale);
      const bounds = monitorBounds(monitor);
      const kept = keepOnScreenTarget(bounds, x, y, width, height, band) ?? { x, y };
      // A window taller than the monitor keeps its top on it; her sprite at
      // its bottom stays on it all the same.
      const target = keepSpriteOn(bounds, kept.x, kept.y, width, height, band, spriteHeightFor(scale));
      if (target.x !== x || target.y !== y) {
        await petWindow.setPosition(new PhysicalPosition(target.x, target.y));
      }
    } catch {
      // The window stays where it is.
    }
  }

  function onPointerDown(event) {
    if (event.button !== 0) return;
    pointerHeld = true;
    try {
      petImg.setPointerCapture(event.pointerId);
    } catch {
      // Without capture the window's own release handlers still end the press.
    }
    reportHitArea();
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
      stageFlags.edge = null;
      display.render();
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

  function endDrag() {
    if (!pointerHeld) return;
    pointerHeld = false;
    stageFlags.dragging = false;
    reportHitArea();
    const wasDrag = dragDistance >= dragThreshold;
    const placed = follow.finish(wasDrag);
    if (wasDrag) {
      placed
        .then(() => snapToEdge())
        .then(() => {
          display.render();
          return savePosition();
        });
    } else {
      display.render();
    }
  }

  function menuIsOpen() {
    return menuEl.classList.contains('open');
  }

  function openMenu(x, y) {
    const { left, top } = menuPosition(
      x,
      y,
      win.innerWidth,
      win.innerHeight,
      menuEl.offsetWidth,
      menuEl.offsetHeight,
    );
    menuEl.style.left = `${left}px`;
    menuEl.style.top = `${top}px`;
    menuEl.classList.add('open');
    reportHitArea();
  }

  function closeMenu() {
    if (!menuIsOpen()) return;
    menuEl.classList.remove('open');
    reportHitArea();
  }

  function reportHitArea() {
    const force = pointerHeld || menuIsOpen();
    const rects = force
      ? []
      : [{ x: petImg.offsetLeft, y: petImg.offsetTop, w: petImg.offsetWidth, h: petImg.offsetHeight }];
    const key = hitAreaKey(force, rects);
    if (key === lastHitReport) return;
    lastHitReport = key;
    invoke('set_hit', { force, rects }).catch(() => {});
  }

  function menuCommand(item, run, failureText) {
    item.addEventListener('click', () => {
      closeMenu();
      const pending = run();
      if (pending) pending.catch(() => bubble.showBubble(failureText, 3000));
    });
  }

  // The handlers on the character and the menu items.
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
    petImg.addEventListener('contextmenu', (event) => {
      event.preventDefault();
      openMenu(event.clientX, event.clientY);
    });
    menuCommand(
      menuVrek,
      () => (host.webUrl() ? invoke('open_url', { url: host.webUrl() }) : null),
      '打不开 VREK 网页',
    );
    menuCommand(menuSettings, () => invoke('open_settings'), '打不开设置窗口');
    menuCommand(menuTest, () => invoke('open_test'), '打不开测试面板');
  }

  // Any click in the window and the window's blur close the menu.
  function attachMenuCloseHandlers() {
    win.addEventListener('click', closeMenu);
    win.addEventListener('blur', closeMenu);
  }

  // Shows the menu item that opens the host's web page, once its address is known.
  function setHostWebUrlShown() {
    menuVrek.removeAttribute('hidden');
  }

  // WebKitGTK gives a hidden window's page its new size only once the window is
  // shown, so the first layout may be measured in the old viewport. A size change
  // of the viewport therefore reports the hit area and lays the bubble out again.
  function attachViewportHandler() {
    win.addEventListener('resize', () => {
      bubble.layoutBubble();
      reportHitArea();
    });
  }

  function forgetPosition() {
    storage.remove(positionKey);
  }

  function restoreEdge() {
    const side = storage.get(edgeKey);
    if (side) stageFlags.edge = side;
  }

  return {
    petWindow,
    get startScaleFactor() {
      return startScaleFactor;
    },
    requestStartScaleFactor,
    sideMarginFor,
    applySpriteLayout,
    handleLayoutChanged,
    restorePosition,
    forgetPosition,
    restoreEdge,
    savePosition,
    dockToEdge,
    snapToEdge,
    keepOnScreen,
    endDrag,
    openMenu,
    closeMenu,
    menuIsOpen,
    reportHitArea,
    attachPointerHandlers,
    attachMenuCloseHandlers,
    setHostWebUrlShown,
    attachViewportHandler,
  };
}
