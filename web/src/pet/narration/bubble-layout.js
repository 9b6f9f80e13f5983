// Pure arithmetic of the bubble's place in the window (CSS px).
import { sideMargin } from '../stage/geometry.js';

// Within this of the window's side, the monitor shows the window to that side.
const wholeSlack = 0.5;

// The part [lo, hi] of the window's width in which the bubble's box must lie.
// A side is held off the screen's edge by the inset: when docked, where the
// side band hangs off the screen, and wherever the window hangs past its
// monitor's edge (shown: the part {left, right} of the window that the
// monitor shows, or null when unknown). room: how far the bubble's drawing
// (its shadow) reaches past its box on each side, kept inside the window's
// sides and, where more than the inset, inside the screen's edge.
/**
 * @param {{ left: number, right: number } | null} [shown]
 * @param {{ left: number, right: number }} [room]
 */
export function bubbleSpan(inner, sprite, edge, inset = 0, shown = null, room = { left: 0, right: 0 }) {
  const band = sideMargin(inner, sprite);
  let heldLo = edge === 'left' ? band : null;
  let heldHi = edge === 'right' ? inner - band : null;
  if (shown && shown.left > wholeSlack) heldLo = Math.max(heldLo ?? 0, shown.left);
  if (shown && shown.right < inner - wholeSlack) heldHi = Math.min(heldHi ?? inner, shown.right);
  return {
    lo: heldLo === null ? room.left : heldLo + Math.max(inset, room.left),
    hi: heldHi === null ? inner - room.right : heldHi - Math.max(inset, room.right),
  };
}

export function bubbleSpanWidth(lo, hi) {
  return Math.max(1, hi - lo);
}

// The bubble moves only as far as needed to lie inside [lo, hi]; when it is
// wider, lo holds, or hi with keepHi. The tail keeps pointing at the
// character but stays tailInset px inside the bubble.
export function bubbleShift(inner, lo, hi, width, tailInset, keepHi = false) {
  const half = width / 2;
  const centre = inner / 2;
  const toLo = lo + half - centre;
  const toHi = hi - half - centre;
  const shift = keepHi ? Math.min(toHi, Math.max(0, toLo)) : Math.max(toLo, Math.min(0, toHi));
  const limit = Math.max(0, half - tailInset);
  const tail = Math.min(limit, Math.max(-limit, -shift));
  return { shift, tail: tail === 0 ? 0 : tail };
}

// Whether hi is the bound at a monitor's edge and lo is not: a bubble too
// wide for its span then keeps to hi, so that it is cut at the window's side
// rather than lost past the screen's.
export function keepsHi(inner, shown) {
  return Boolean(shown) && shown.right < inner - wholeSlack && !(shown.left > wholeSlack);
}

export function pxOneDecimal(value) {
  const text = value.toFixed(1);
  return `${text === '-0.0' ? '0.0' : text}px`;
}

// How far a box of width × height turned by `degrees` about its centre
// reaches above its unturned top (CSS px, never negative).
export function tiltRise(width, height, degrees) {
  const angle = (Math.abs(degrees) * Math.PI) / 180;
  return Math.max(0, (height / 2) * (Math.cos(angle) - 1) + (width / 2) * Math.sin(angle));
}

// How far the same turned box reaches past each of its unturned sides.
export function tiltSpread(width, height, degrees) {
  const angle = (Math.abs(degrees) * Math.PI) / 180;
  return Math.max(0, (width / 2) * (Math.cos(angle) - 1) + (height / 2) * Math.sin(angle));
}

// How far a computed `box-shadow` ("none", or a list of "colour x y blur
// spread [inset]" in px) reaches past a box's left and right sides: a blur
// fades out over its radius beyond the shadow's edge.
export function shadowReach(boxShadow) {
  const reach = { left: 0, right: 0 };
  const text = String(boxShadow ?? '').replace(/[a-z-]+\([^)]*\)/gi, ' ');
  for (const shadow of text.split(',')) {
    if (/\binset\b/i.test(shadow)) continue;
    const lengths = [...shadow.matchAll(/(-?\d*\.?\d+(?:e[+-]?\d+)?)px/gi)].map((m) => Number(m[1]));
    if (lengths.length < 2) continue;
    const [x, , blur = 0, spread = 0] = lengths;
    const around = Math.max(0, blur) + spread;
    reach.left = Math.max(reach.left, around - x);
    reach.right = Math.max(reach.right, around + x);
  }
  return reach;
}

// Half the horizontal extent of a box of width × height (CSS px) under a
// computed `transform` ("none" or "matrix(a, b, c, d, e, f)").
export function halfExtent(width, height, transform) {
  const matrix = /^matrix\(([^)]*)\)$/.exec(String(transform ?? '').trim());
  const [a = 1, , c = 0] = matrix ? matrix[1].split(',').map(Number) : [];
  if (!Number.isFinite(a) || !Number.isFinite(c)) return width / 2;
  return (Math.abs(a) * width + Math.abs(c) * height) / 2;
}
