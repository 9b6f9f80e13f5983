// The rule that turns a picture's opaque pixels into the few rectangles an X
// window shape is made of: the opaque spans of each row, rows with the same
// spans merged into one band, and, when that still makes too many, bands of
// several rows each covering what any of its rows covers, until few enough.

// A pixel at least this opaque shows; fainter ones (the edges' smoothing,
// drawn over black where nothing composites) show the desktop instead.
export const opaqueAlpha = 128;
// Most rectangles a shape is given: the X server walks them at every change.
export const shapeRectCap = 160;

/**
 * The opaque spans of each row of an RGBA buffer: per row a flat list of
 * [start, end) column pairs.
 * @param {ArrayLike<number>} rgba
 * @param {number} width
 * @param {number} height
 * @param {number} [threshold]
 * @returns {number[][]}
 */
export function opaqueRows(rgba, width, height, threshold = opaqueAlpha) {
  const rows = [];
  for (let y = 0; y < height; y += 1) {
    const spans = [];
    let start = -1;
    for (let x = 0; x < width; x += 1) {
      const opaque = rgba[(y * width + x) * 4 + 3] >= threshold;
      if (opaque && start < 0) start = x;
      else if (!opaque && start >= 0) {
        spans.push(start, x);
        start = -1;
      }
    }
    if (start >= 0) spans.push(start, width);
    rows.push(spans);
  }
  return rows;
}

// What any of the rows covers, as sorted, separate spans.
function unionOf(rows) {
  if (rows.length === 1) return rows[0];
  const pairs = [];
  for (const spans of rows) for (let i = 0; i < spans.length; i += 2) pairs.push([spans[i], spans[i + 1]]);
  pairs.sort((a, b) => a[0] - b[0]);
  const merged = [];
  for (const [start, end] of pairs) {
    const last = merged.length - 2;
    if (last >= 0 && start <= merged[last + 1]) merged[last + 1] = Math.max(merged[last + 1], end);
    else merged.push(start, end);
  }
  return merged;
}

const sameSpans = (a, b) => a.length === b.length && a.every((v, i) => v === b[i]);

/**
 * Rectangles {x, y, w, h} of the rows taken `rowsPerBand` at a time, each
 * band covering what any of its rows covers; neighbouring bands with the
 * same spans are one.
 * @param {number[][]} rows
 * @param {number} [rowsPerBand]
 */
export function bandRects(rows, rowsPerBand = 1) {
  const rects = [];
  let open = []; // the rectangles of the band being grown, one per span
  let openSpans = null;
  for (let top = 0; top < rows.length; top += rowsPerBand) {
    const bottom = Math.min(rows.length, top + rowsPerBand);
    const spans = unionOf(rows.slice(top, bottom));
    if (openSpans && sameSpans(spans, openSpans)) {
      for (const rect of open) rect.h = bottom - rect.y;
      continue;
    }
    rects.push(...open);
    open = [];
    for (let i = 0; i < spans.length; i += 2) open.push({ x: spans[i], y: top, w: spans[i + 1] - spans[i], h: bottom - top });
    openSpans = spans;
  }
  rects.push(...open);
  return rects;
}

/**
 * The shape of the rows in at most `cap` rectangles: row by row when that
 * is few enough, else in bands of 2, 4, 8, ... rows, and at the last the one
 * rectangle round everything opaque. Nothing opaque gives none.
 * @param {number[][]} rows
 * @param {number} [cap]
 */
export function shapeRects(rows, cap = shapeRectCap) {
  for (let rowsPerBand = 1; rowsPerBand < rows.length * 2; rowsPerBand *= 2) {
    const rects = bandRects(rows, rowsPerBand);
    if (rects.length <= cap) return rects;
  }
  return boundsOf(rows);
}

function boundsOf(rows) {
  let left = Infinity;
  let right = -Infinity;
  let top = -1;
  let bottom = -1;
  rows.forEach((spans, y) => {
    if (spans.length === 0) return;
    if (top < 0) top = y;
    bottom = y + 1;
    left = Math.min(left, spans[0]);
    right = Math.max(right, spans[spans.length - 1]);
  });
  return top < 0 ? [] : [{ x: left, y: top, w: right - left, h: bottom - top }];
}
