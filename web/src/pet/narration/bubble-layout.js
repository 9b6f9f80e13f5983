// Pure arithmetic of the bubble's place in the window (CSS px).
import { sideMargin } from '../stage/geometry.js';

// The part [lo, hi] of the window's width in which the bubble must lie: when
// docked, the side band hangs off the screen and is left out.
export function bubbleSpan(inner, sprite, edge, inset = 0) {
  const band = sideMargin(inner, sprite);
  return {
    lo: edge === 'left' ? band + inset : 0,
    hi: edge === 'right' ? inner - band - inset : inner,
  };
}

export function bubbleSpanWidth(lo, hi) {
  return Math.max(1, hi - lo);
}

// The bubble moves only as far as needed to lie inside [lo, hi]; the tail keeps
// pointing at the character but stays tailInset px inside the bubble.
export function bubbleShift(inner, lo, hi, width, tailInset) {
  const half = width / 2;
  const centre = inner / 2;
  const shift = Math.max(lo + half - centre, Math.min(0, hi - half - centre));
  const limit = Math.max(0, half - tailInset);
  const tail = Math.min(limit, Math.max(-limit, -shift));
  return { shift, tail: tail === 0 ? 0 : tail };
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
