import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { bandRects, opaqueRows, shapeRects } from '../../src/pet/stage/shape-rects.js';

// An RGBA buffer from rows of characters: '#' opaque, '+' half, '.' clear.
function picture(lines) {
  const width = lines[0].length;
  const rgba = new Uint8ClampedArray(width * lines.length * 4);
  lines.forEach((line, y) => {
    [...line].forEach((c, x) => {
      rgba[(y * width + x) * 4 + 3] = c === '#' ? 255 : c === '+' ? 127 : 0;
    });
  });
  return { rgba, width, height: lines.length };
}

const rowsOf = (lines) => {
  const { rgba, width, height } = picture(lines);
  return opaqueRows(rgba, width, height);
};

// Which pixels the rectangles cover, drawn as the picture is.
function covered(rects, width, height) {
  const lines = Array.from({ length: height }, () => Array(width).fill('.'));
  for (const { x, y, w, h } of rects) {
    for (let j = y; j < y + h; j += 1) for (let i = x; i < x + w; i += 1) lines[j][i] = '#';
  }
  return lines.map((l) => l.join(''));
}

describe('shape rectangles', () => {
  test('spans of each row: only pixels at least half opaque, up to the edges', () => {
    assert.deepEqual(rowsOf(['#..##', '+#+..', '.....', '#####']), [[0, 1, 3, 5], [1, 2], [], [0, 5]]);
  });

  test('rows with the same spans merge into one band; the shape is exactly the opaque pixels', () => {
    const head = ['..##..', '.####.', '.####.', '..##..', '.#..#.', '.#..#.'];
    const rects = shapeRects(rowsOf(head), 100);
    assert.deepEqual(rects, [
      { x: 2, y: 0, w: 2, h: 1 },
      { x: 1, y: 1, w: 4, h: 2 },
      { x: 2, y: 3, w: 2, h: 1 },
      { x: 1, y: 4, w: 1, h: 2 },
      { x: 4, y: 4, w: 1, h: 2 },
    ]);
    assert.deepEqual(covered(rects, 6, 6), head);
  });

  test('over the cap, bands of more rows cover whatever any of their rows covers', () => {
    // A staircase: every row differs, so row by row it takes one rectangle a row.
    const stairs = Array.from({ length: 8 }, (_, y) => '.'.repeat(y) + '#' + '.'.repeat(7 - y));
    const rows = rowsOf(stairs);
    assert.equal(shapeRects(rows, 8).length, 8);
    const pairs = shapeRects(rows, 4);
    assert.deepEqual(pairs, [
      { x: 0, y: 0, w: 2, h: 2 },
      { x: 2, y: 2, w: 2, h: 2 },
      { x: 4, y: 4, w: 2, h: 2 },
      { x: 6, y: 6, w: 2, h: 2 },
    ]);
    // Nothing opaque is ever left out, however coarse.
    for (const cap of [1, 2, 3, 4, 8]) {
      const rects = shapeRects(rows, cap);
      assert.ok(rects.length <= cap, `cap ${cap}: ${rects.length}`);
      const shown = covered(rects, 8, 8);
      stairs.forEach((line, y) => [...line].forEach((c, x) => c === '#' && assert.equal(shown[y][x], '#', `cap ${cap}`)));
    }
    assert.deepEqual(shapeRects(rows, 1), [{ x: 0, y: 0, w: 8, h: 8 }]);
  });

  test('a band of several rows joins spans that touch or overlap and keeps gaps', () => {
    assert.deepEqual(bandRects([[0, 2, 6, 8], [1, 4], [7, 9]], 3), [
      { x: 0, y: 0, w: 4, h: 3 },
      { x: 6, y: 0, w: 3, h: 3 },
    ]);
    // The last band is as tall as the rows left.
    assert.deepEqual(bandRects([[0, 1], [0, 1], [0, 1]], 2), [{ x: 0, y: 0, w: 1, h: 3 }]);
  });

  test('nothing opaque: no rectangles', () => {
    assert.deepEqual(shapeRects(rowsOf(['....', '.+..']), 10), []);
    assert.deepEqual(shapeRects([], 10), []);
  });
});
