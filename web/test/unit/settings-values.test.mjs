import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  bubbleMsLabel,
  linesFileHint,
  parseThreshold,
  scaleToSlider,
  sizeSliderBounds,
} from '../../src/settings/page-settings.js';

test('size_limits answers become slider bounds and, below 1.99, a hint', () => {
  const cases = [
    { answer: [0.5, 1.7777777777777777, 2.0], petMax: 177, hint: 177 },
    { answer: [0.5, 1.9896373056994818, 2.0], petMax: 198, hint: 198 },
    { answer: [0.5, 1.99, 2.0], petMax: 199, hint: null },
    { answer: [0.5, 2.0, 2.0], petMax: 200, hint: null },
    { answer: [0.5, 0.5, 2.0], petMax: 50, hint: 50 },
  ];
  for (const { answer, petMax, hint } of cases) {
    const bounds = sizeSliderBounds(answer);
    assert.equal(bounds.min, 50);
    assert.equal(bounds.bubbleMax, 200);
    assert.equal(bounds.petMax, petMax, String(answer));
    assert.equal(
      bounds.hint,
      hint === null
        ? null
        : `拖动时桌宠实时跟着变，松手才保存。这块屏幕上桌宠最大 ${hint}%——再大就超出动作素材的原生分辨率，画面会发虚。`,
    );
  }
});

test('a size_limits answer of the wrong shape keeps the markup bounds', () => {
  for (const answer of [null, 2, [0.5, 2], ['a', 1, 2], { 0: 1 }]) {
    assert.equal(sizeSliderBounds(answer), null, JSON.stringify(answer));
  }
});

test('scales and durations as the controls show them', () => {
  assert.equal(scaleToSlider(1.35), 135);
  assert.equal(scaleToSlider(1.2), 120);
  assert.equal(scaleToSlider(1.005), 100);
  assert.equal(scaleToSlider(1.125), 113); // halves go up
  assert.equal(bubbleMsLabel(5000), '5.0 秒');
  assert.equal(bubbleMsLabel(5200), '5.2 秒');
  assert.equal(bubbleMsLabel(15000), '15.0 秒');
});

test('a scale beyond what a slider holds is the bound the layout puts it at', () => {
  const cases = [
    // [scale, min, max, slider value]
    [1e308, 50, 200, 200], // × 100 is Infinity
    [Number.MAX_VALUE, 50, 177, 177],
    [1e306, 50, 200, 200],
    [Infinity, 50, 200, 200],
    [-1e308, 50, 200, 50],
    [-Infinity, 50, 200, 50],
    [-1, 50, 200, 50],
    [0, 50, 200, 50],
    [5e-324, 50, 200, 50],
    [NaN, 50, 200, 50],
    [1.8, 50, 150, 150],
    [1.35, 50, 200, 135],
  ];
  for (const [scale, min, max, expected] of cases) {
    assert.equal(scaleToSlider(scale, min, max), expected, `${scale} in [${min}, ${max}]`);
  }
});

test('the lines hint splits the rendezvous directory into its folder and the file', () => {
  const cases = [
    ['/home/lei/.local/share/com.vrek.mochito', { folder: '/home/lei/.local/share', file: 'com.vrek.mochito/lines.json' }],
    ['/srv/data/com.vrek.mochito/', { folder: '/srv/data', file: 'com.vrek.mochito/lines.json' }],
    ['/com.vrek.mochito', { folder: '/', file: 'com.vrek.mochito/lines.json' }],
    ['', null],
    ['/', null],
    ['relative', null],
    [undefined, null],
    [42, null],
  ];
  for (const [dir, expected] of cases) assert.deepEqual(linesFileHint(dir), expected, String(dir));
});

test('threshold entries: finite and not negative are taken, else the old value stays', () => {
  const cases = [
    ['2.5', 2.5],
    ['12000', 12000],
    ['0', 0],
    ['', 0],
    ['  ', 0],
    ['-3', 7],
    ['abc', 7],
    ['Infinity', 7],
  ];
  for (const [text, expected] of cases) assert.equal(parseThreshold(text, 7), expected, text);
});

test('capText cuts at a character boundary and ends with "…" only when it cut', async () => {
  const { capText } = await import('../../src/shared/values.js');
  const cases = [
    ['', 3, ''],
    ['abc', 3, 'abc'],
    ['abcd', 3, 'abc…'],
    ['平常心态', 2, '平常…'],
    ['😀😀😀', 2, '😀😀…'],
    ['a😀', 1, 'a…'],
    ['\ud83d', 1, '\ud83d'], // a lone surrogate counts as one character
  ];
  for (const [text, max, expected] of cases) assert.equal(capText(text, max), expected, JSON.stringify(text));
});

test('cappedText and cappedValue bound a value of any type, reading no more of it than they keep', async () => {
  const { capText, cappedText, cappedValue } = await import('../../src/shared/values.js');
  // Small values read as String() reads them; missing ones are the fallback.
  for (const value of [[1, 2], [[1, [2, null]], 'a', true], [], [{ a: 1 }, 3], { a: 1 }, 12.5, false]) {
    assert.equal(cappedText(value, 200), String(value), JSON.stringify(value));
  }
  assert.deepEqual([cappedText(null, 200, 'f'), cappedText(undefined, 200)], ['f', '']);
  assert.equal(cappedText({ toString: 1 }, 200), '[object Object]', 'an object whose String() would throw');
  // Longer ones are cut as their whole text would be.
  const longer = [
    Array.from({ length: 1000 }, (_, i) => i),
    Array(300).fill('😀'),
    Array(500).fill([]),
    [['x'.repeat(300)], 1],
    ['😀'.repeat(199) + 'ab'],
  ];
  for (const value of longer) assert.equal(cappedText(value, 200), capText(String(value), 200));

  // A huge array: only the start of it is read.
  let reads = 0;
  const huge = new Proxy(
    Array.from({ length: 200000 }, (_, i) => i % 10),
    {
      get(target, key, receiver) {
        if (typeof key === 'string' && /^\d+$/.test(key)) reads += 1;
        return Reflect.get(target, key, receiver);
      },
    },
  );
  assert.equal(cappedText(huge, 200), capText(Array.from({ length: 101 }, (_, i) => i % 10).join(','), 200));
  assert.ok(reads < 1000, `${reads} elements read`);
  reads = 0;
  assert.equal(cappedValue(huge, 200), cappedText(huge, 200), 'a huge array passed on becomes its cut text');
  assert.ok(reads < 1000, `${reads} elements read`);

  // cappedValue: small values stay as they are, texts are cut, big objects become their text.
  const small = [[1, 2], { a: { b: 'c' } }, 'x'.repeat(200), 5, true, null, undefined];
  for (const value of small) assert.equal(cappedValue(value, 200), value, JSON.stringify(value));
  assert.equal(cappedValue('x'.repeat(201), 200), 'x'.repeat(200) + '…');
  assert.equal(cappedValue({ [`k${'x'.repeat(300)}`]: 1 }, 200), '[object Object]');
  assert.equal(cappedValue(Object.fromEntries(Array.from({ length: 50000 }, (_, i) => [i, i])), 200), '[object Object]');
});
