// The shapes of what she draws, as rectangles of the window's CSS px: a
// still's from its own alpha, drawn once per picture and size at the
// window's device pixels; the bubble's from its outline (its rounded box
// and its tail, turned by its tilt), filled the same way.
import { opaqueRows, shapeRects } from './shape-rects.js';

/**
 * @typedef {{ x: number, y: number, w: number, h: number }} Box
 * @typedef {object} Outline the bubble as drawn, in the window's CSS px
 * @property {Box} box its box, moved by its shift, not turned
 * @property {number} radius its corners' radius
 * @property {number[][]} tail the tail's corners, [x, y] each, not turned
 * @property {number} tilt degrees, turned about the box's centre
 */

// The rectangles of a canvas's filled pixels, in CSS px from (left, top).
function filledRects(context, width, height, scale, left, top) {
  const { data } = context.getImageData(0, 0, width, height);
  return shapeRects(opaqueRows(data, width, height)).map((r) => ({
    x: left + r.x / scale,
    y: top + r.y / scale,
    w: r.w / scale,
    h: r.h / scale,
  }));
}

// Where a picture of naturalW × naturalH lies in a box of w × h when fitted
// inside it and centred.
function containedIn(w, h, naturalW, naturalH) {
  const fit = Math.min(w / naturalW, h / naturalH);
  const dw = naturalW * fit;
  const dh = naturalH * fit;
  return { x: (w - dw) / 2, y: (h - dh) / 2, w: dw, h: dh };
}

// makeCanvas(): a fresh canvas element.
/** @param {{ makeCanvas: () => HTMLCanvasElement }} parts */
export function createSilhouettes({ makeCanvas }) {
  // A still's shape, by picture and size, from the box's top left corner.
  const stills = new Map();
  let canvas = null;

  function contextOf(width, height) {
    canvas ??= makeCanvas();
    canvas.width = width;
    canvas.height = height;
    const context = canvas.getContext('2d', { willReadFrequently: true });
    context?.clearRect(0, 0, width, height);
    return context;
  }

  /**
   * The shape of the still an image shows in `box`, mirrored or not; null
   * while the image is not decoded (or cannot be read).
   * @param {HTMLImageElement} image
   * @param {Box} box
   * @param {number} scale device px per CSS px
   * @param {boolean} mirror
   */
  function stillRects(image, box, scale, mirror) {
    if (!image.complete || !image.naturalWidth || !image.naturalHeight) return null;
    const width = Math.max(1, Math.round(box.w * scale));
    const height = Math.max(1, Math.round(box.h * scale));
    const key = `${image.currentSrc || image.src} ${width}x${height} ${scale}`;
    let rects = stills.get(key);
    if (!rects) {
      const context = contextOf(width, height);
      if (!context) return null;
      const at = containedIn(width, height, image.naturalWidth, image.naturalHeight);
      try {
        context.drawImage(image, at.x, at.y, at.w, at.h);
        rects = filledRects(context, width, height, scale, 0, 0);
      } catch {
        return null;
      }
      stills.set(key, rects);
    }
    return rects.map((r) => ({ x: box.x + (mirror ? box.w - r.x - r.w : r.x), y: box.y + r.y, w: r.w, h: r.h }));
  }

  /**
   * The shape of the bubble's outline; null when it cannot be drawn.
   * @param {Outline} outline
   * @param {number} scale device px per CSS px
   */
  function outlineRects({ box, radius, tail, tilt }, scale) {
    const cx = box.x + box.w / 2;
    const cy = box.y + box.h / 2;
    const turn = (tilt * Math.PI) / 180;
    const cos = Math.cos(turn);
    const sin = Math.sin(turn);
    const corners = [
      [box.x, box.y],
      [box.x + box.w, box.y],
      [box.x, box.y + box.h],
      [box.x + box.w, box.y + box.h],
      ...tail,
    ].map(([x, y]) => [cx + (x - cx) * cos - (y - cy) * sin, cy + (x - cx) * sin + (y - cy) * cos]);
    const left = Math.floor(Math.min(...corners.map((p) => p[0]))) - 1;
    const top = Math.floor(Math.min(...corners.map((p) => p[1]))) - 1;
    const right = Math.ceil(Math.max(...corners.map((p) => p[0]))) + 1;
    const bottom = Math.ceil(Math.max(...corners.map((p) => p[1]))) + 1;
    if (![left, top, right, bottom].every(Number.isFinite)) return null;
    const width = Math.max(1, Math.ceil((right - left) * scale));
    const height = Math.max(1, Math.ceil((bottom - top) * scale));
    const context = contextOf(width, height);
    if (!context) return null;
    context.setTransform(scale, 0, 0, scale, -left * scale, -top * scale);
    context.translate(cx, cy);
    context.rotate(turn);
    context.translate(-cx, -cy);
    context.fillStyle = '#000';
    // Filled one after the other, so that neither's winding cuts the other.
    context.beginPath();
    roundedBox(context, box, Math.max(0, Math.min(radius, box.w / 2, box.h / 2)));
    context.fill();
    if (tail.length > 2) {
      context.beginPath();
      context.moveTo(tail[0][0], tail[0][1]);
      for (const [x, y] of tail.slice(1)) context.lineTo(x, y);
      context.closePath();
      context.fill();
    }
    context.setTransform(1, 0, 0, 1, 0, 0);
    return filledRects(context, width, height, scale, left, top);
  }

  return { stillRects, outlineRects };
}

function roundedBox(context, { x, y, w, h }, r) {
  context.moveTo(x + r, y);
  context.arcTo(x + w, y, x + w, y + h, r);
  context.arcTo(x + w, y + h, x, y + h, r);
  context.arcTo(x, y + h, x, y, r);
  context.arcTo(x, y, x + w, y, r);
  context.closePath();
}
