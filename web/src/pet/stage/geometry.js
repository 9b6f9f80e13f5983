// Pure placement arithmetic: side bands, docking, snapping and keeping the
// window on its monitor. Positions and sizes in physical px unless noted.

// Nearest integer with halves going up: 2.5 → 3, −2.5 → −2.
export function roundHalfUp(value) {
  return Math.floor(value + 0.5);
}

// The transparent band on each side of a sprite of width sprite centred in a
// window of width windowWidth (both in one unit).
export function sideMargin(windowWidth, sprite) {
  return sprite > 0 ? Math.max(0, (windowWidth - sprite) / 2) : 0;
}

export function monitorBounds(monitor) {
  const { x, y } = monitor.position;
  const { width, height } = monitor.size;
  return { left: x, right: x + width, top: y, bottom: y + height };
}

// The part {left, right} of a window at x, width wide, that the bounds show,
// in CSS px from the window's left edge; null when they show none of it.
export function shownPart(bounds, x, width, scale) {
  const left = Math.max(0, bounds.left - x);
  const right = Math.min(width, bounds.right - x);
  if (!(scale > 0) || right <= left) return null;
  return { left: left / scale, right: right / scale };
}

// x of a window docked at side, its side band off the monitor.
export function dockedX(bounds, side, windowWidth, band) {
  return side === 'left' ? bounds.left - band : bounds.right - windowWidth + band;
}

// The side to snap to at the end of a drag, or null, with the target x.
export function snapTarget(bounds, x0, windowWidth, band, scale) {
  const distance = 24 * scale;
  const spriteLeft = x0 + band;
  const spriteRight = x0 + windowWidth - band;
  if (spriteLeft - bounds.left <= distance) {
    return { side: 'left', x: roundHalfUp(bounds.left - band) };
  }
  if (bounds.right - spriteRight <= distance) {
    return { side: 'right', x: roundHalfUp(bounds.right - windowWidth + band) };
  }
  return { side: null, x: x0 };
}

// Where a window goes to keep its sprite on the monitor horizontally and the
// whole window on it vertically; null when it stays.
export function keepOnScreenTarget(bounds, x0, y0, w, h, band) {
  let x = x0;
  let y = y0;
  if (x0 + band < bounds.left) x = bounds.left - band;
  if (x0 + w - band > bounds.right) x = bounds.right - w + band;
  if (y0 + h > bounds.bottom) y = bounds.bottom - h;
  if (y < bounds.top) y = bounds.top;
  if (x === x0 && y === y0) return null;
  return { x: roundHalfUp(x), y: roundHalfUp(y) };
}

// Her sprite's box: spriteHeight tall, on the window's bottom edge, between
// the side bands.
export function spriteBox(x, y, w, h, band, spriteHeight) {
  const bottom = y + h;
  return { left: x + band, right: x + w - band, top: bottom - Math.min(spriteHeight, h), bottom };
}

// The least move {dx, dy} that brings a box onto the bounds. A box wider or
// taller than them keeps its right edge, and its top, on them.
export function leastMoveOnto(bounds, box) {
  let dx = 0;
  let dy = 0;
  if (box.left < bounds.left) dx = bounds.left - box.left;
  if (box.right > bounds.right) dx = bounds.right - box.right;
  if (box.bottom > bounds.bottom) dy = bounds.bottom - box.bottom;
  if (box.top + dy < bounds.top) dy = bounds.top - box.top;
  return { dx, dy };
}

// Where a window at (x, y) goes so that her whole sprite stands on the
// bounds; its own position when it does already.
export function keepSpriteOn(bounds, x, y, w, h, band, spriteHeight) {
  const { dx, dy } = leastMoveOnto(bounds, spriteBox(x, y, w, h, band, spriteHeight));
  if (dx === 0 && dy === 0) return { x, y };
  return { x: roundHalfUp(x + dx), y: roundHalfUp(y + dy) };
}

// The monitor that the box needs the shortest move to stand on whole, with
// that move; the first of equals wins; null without monitors.
export function nearestMonitor(monitors, box) {
  let best = null;
  for (const bounds of monitors) {
    const move = leastMoveOnto(bounds, box);
    const distance = Math.hypot(move.dx, move.dy);
    if (!best || distance < best.distance) best = { bounds, ...move, distance };
  }
  return best;
}

// A window position at which her sprite stands whole on no monitor moves the
// least distance onto the nearest one; null when it may stay.
export function positionOnSomeMonitor(monitors, x, y, w, h, band, spriteHeight) {
  const nearest = nearestMonitor(monitors, spriteBox(x, y, w, h, band, spriteHeight));
  if (!nearest || nearest.distance === 0) return null;
  return keepSpriteOn(nearest.bounds, x, y, w, h, band, spriteHeight);
}

// The default place: the window's bottom-right corner 24 × scale px inside the
// primary monitor's bottom-right corner.
export function defaultPosition(bounds, w, h, scale) {
  const margin = roundHalfUp(24 * scale);
  return { x: bounds.right - w - margin, y: bounds.bottom - h - margin };
}

// "x,y" as stored; null when the text does not give two finite numbers.
export function parseStoredPosition(text) {
  if (typeof text !== 'string' || text === '') return null;
  const pieces = text.split(',');
  if (pieces.length < 2) return null;
  const x = decimal(pieces[0]);
  const y = decimal(pieces[1]);
  return Number.isFinite(x) && Number.isFinite(y) ? { x, y } : null;
}

function decimal(piece) {
  const text = piece.trim();
  return /^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/.test(text) ? Number(text) : NaN;
}

// The key that decides whether a hit area must be sent again.
export function hitAreaKey(force, rects) {
  const compact = rects.map(({ x, y, w, h }) => ({ x, y, w, h }));
  return `${force ? 'true' : 'false'}|${JSON.stringify(compact)}`;
}

// Where an open menu stands: inside the window with a 4 px margin, top-left wins.
export function menuPosition(x, y, innerWidth, innerHeight, menuWidth, menuHeight) {
  return {
    left: Math.max(4, Math.min(x, innerWidth - menuWidth - 4)),
    top: Math.max(4, Math.min(y, innerHeight - menuHeight - 4)),
  };
}
