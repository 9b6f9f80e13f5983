import assert from 'node:assert/strict';
import { describe, mock, test } from 'node:test';
import { createPageState } from '../../src/pet/page-state.js';
import { createBubble } from '../../src/pet/narration/bubble.js';
import { DEFAULT_SETTINGS } from '../../src/shared/settings-record.js';
import { installFakePage } from './stage-fakes.mjs';
import { enableMockTimers } from './mock-timers.mjs';

enableMockTimers(mock, ['setTimeout']);
const els = installFakePage({ innerWidth: 300 });
const layout = await import('../../src/pet/narration/bubble-layout.js');
const bubbleEl = els.get('bubble');
const state = createPageState();
const bubble = createBubble({ state, bubbleEl, doc: globalThis.document, win: globalThis });

describe('layout arithmetic', () => {
  const cases = [
    // inner, sprite, edge, width → lo, hi, shift, tail
    { name: 'docked left (worked example)', inner: 300, sprite: 200, edge: 'left', width: 216, want: [56, 300, 14, -14] },
    { name: 'docked right', inner: 300, sprite: 200, edge: 'right', width: 216, want: [0, 244, -14, 14] },
    { name: 'undocked', inner: 300, sprite: 200, edge: null, width: 216, want: [0, 300, 0, 0] },
    { name: 'wider than the span: lo wins', inner: 300, sprite: 290, edge: 'left', width: 400, want: [11, 300, 61, -61] },
    // shown: the part of the window that its monitor shows.
    { name: 'shown whole', inner: 300, sprite: 200, edge: null, shown: { left: 0, right: 300 }, width: 216, want: [0, 300, 0, 0] },
    { name: 'hanging 20 px past the left edge', inner: 300, sprite: 200, edge: null, shown: { left: 20, right: 300 }, width: 216, want: [26, 300, 0, 0] },
    { name: 'hanging 53 px past the left edge', inner: 300, sprite: 200, edge: null, shown: { left: 53, right: 300 }, width: 216, want: [59, 300, 17, -17] },
    { name: 'hanging 80 px past the right edge', inner: 300, sprite: 200, edge: null, shown: { left: 0, right: 220 }, width: 200, want: [0, 214, -36, 36] },
    { name: 'docked left, the band shown cut', inner: 300, sprite: 200, edge: 'left', shown: { left: 50, right: 300 }, width: 216, want: [56, 300, 14, -14] },
    { name: 'docked left, hanging further', inner: 300, sprite: 200, edge: 'left', shown: { left: 70, right: 300 }, width: 216, want: [76, 300, 34, -34] },
    { name: 'less than a pixel short of whole', inner: 300, sprite: 200, edge: null, shown: { left: 0.4, right: 299.6 }, width: 216, want: [0, 300, 0, 0] },
  ];
  for (const c of cases) {
    test(c.name, () => {
      const { lo, hi } = layout.bubbleSpan(c.inner, c.sprite, c.edge, 6, c.shown);
      const { shift, tail } = layout.bubbleShift(c.inner, lo, hi, c.width, 10);
      assert.deepEqual([lo, hi, shift, tail], c.want);
    });
  }

  test("room for the bubble's shadow: at the window's sides whole, at the screen's edge beyond the inset", () => {
    const room = { left: 14, right: 4 };
    assert.deepEqual(layout.bubbleSpan(300, 200, null, 6, null, room), { lo: 14, hi: 296 });
    assert.deepEqual(layout.bubbleSpan(300, 200, 'left', 6, null, room), { lo: 64, hi: 296 });
    assert.deepEqual(layout.bubbleSpan(300, 200, 'right', 6, null, room), { lo: 14, hi: 244 });
    assert.deepEqual(layout.bubbleSpan(300, 200, null, 6, { left: 20, right: 280 }, room), { lo: 34, hi: 274 });
  });

  test('too wide for its span, a bubble keeps to the bound at the screen', () => {
    assert.deepEqual(layout.bubbleShift(300, 11, 200, 250, 10), { shift: -14, tail: 14 });
    assert.deepEqual(layout.bubbleShift(300, 11, 200, 250, 10, true), { shift: -75, tail: 75 });
    assert.deepEqual(layout.bubbleShift(300, 11, 180, 100, 10, true), { shift: -20, tail: 20 }, 'narrower: as without');
    const cases = [
      // shown → keeps hi
      [null, false],
      [{ left: 0, right: 300 }, false],
      [{ left: 0, right: 200 }, true],
      [{ left: 40, right: 300 }, false],
      [{ left: 40, right: 200 }, false],
    ];
    for (const [shown, want] of cases) assert.equal(layout.keepsHi(300, shown), want, JSON.stringify(shown));
  });

  test('a 30 px bubble moved 14 px keeps its tail 10 px inside', () => {
    const { shift, tail } = layout.bubbleShift(300, 149, 300, 30, 10);
    assert.equal(shift, 14);
    assert.equal(tail, -5);
  });

  test('the part of a window that a monitor shows, in CSS px', async () => {
    const { shownPart } = await import('../../src/pet/stage/geometry.js');
    const monitor = { left: 0, right: 1920 };
    assert.deepEqual(shownPart(monitor, 800, 216, 1), { left: 0, right: 216 });
    assert.deepEqual(shownPart(monitor, -20, 216, 1), { left: 20, right: 216 });
    assert.deepEqual(shownPart(monitor, 1920 - 432 + 106, 432, 2), { left: 0, right: 163 });
    assert.equal(shownPart(monitor, 1920, 216, 1), null, 'none of it');
  });

  test("what a bubble draws past its box's sides", () => {
    const cases = [
      // computed box-shadow → reach left, right
      ['none', [0, 0]],
      ['rgba(0, 0, 0, 0.22) 0px 4px 14px 0px', [14, 14]],
      ['rgba(0, 0, 0, 0.3) 2px 3px 9px 0px', [7, 11]],
      ['rgba(27, 27, 42, 0.85) 4px 4px 0px 0px', [0, 4]],
      ['rgb(0, 0, 0) -3px 0px 2px 1px, rgba(0, 0, 0, 0.5) 1px 0px 5px 0px', [6, 6]],
      ['rgb(0, 0, 0) 0px 0px 30px 0px inset', [0, 0]],
    ];
    for (const [shadow, want] of cases) {
      const { left, right } = layout.shadowReach(shadow);
      assert.deepEqual([left, right], want, shadow);
    }
    // The tail: a square turned by 45 degrees, and the pixel style's arrow.
    const turned = 'matrix(0.707107, 0.707107, -0.707107, 0.707107, 0, 0)';
    assert.ok(Math.abs(layout.halfExtent(24, 24, turned) - 16.97) < 0.01);
    assert.equal(layout.halfExtent(32, 24, 'none'), 16);
    // A turned bubble reaches past its sides by its height's share.
    assert.equal(layout.tiltSpread(200, 100, 0), 0);
    assert.ok(Math.abs(layout.tiltSpread(216, 120, -1.6) - (108 * (Math.cos(0.0279) - 1) + 60 * Math.sin(0.0279))) < 0.01);
  });

  test('offsets are written with one decimal', () => {
    assert.deepEqual([14, -14, 0, -0, 2.25].map(layout.pxOneDecimal), ['14.0px', '-14.0px', '0.0px', '0.0px', '2.3px']);
  });
});

describe('shortening a text from outside', () => {
  const cases = [
    // text, characters kept at most → shown
    ['Fix flaky integration test in CI', 100, 'Fix flaky integration test in CI'],
    ['Fix flaky integration test in CI', 28, 'Fix flaky integration test…'],
    ['修复支付服务的重试逻辑', 6, '修复支付服务…'],
    ['修复 payment service 的重试', 12, '修复 payment…'],
    ['a supercalifragilistic word', 12, 'a supercalif…'],
    ['👩‍👩‍👧👩‍👩‍👧👩‍👩‍👧', 2, '👩‍👩‍👧👩‍👩‍👧…'],
    ['abc', 0, '…'],
    // A break between words that keeps at least half wins over a later
    // hyphen or punctuation.
    ['Refactor the payment service to support multi-currency settlement', 46, 'Refactor the payment service to support…'],
    ['Migrate the css-modules build', 22, 'Migrate the…'],
    ['Retry the export job, then alert on-call', 24, 'Retry the export job…'],
    ['重构支付模块的重试逻辑，补充单元测试', 12, '重构支付模块的重试逻辑…'],
    ['给OrderExporter增加CSV导出', 16, '给OrderExporter增加…'],
    ['Fix (flaky) tests now', 13, 'Fix (flaky)…'],
    // Punctuation inside a run is no word's end.
    ['see example.com/a-very-long-path now', 30, 'see example.com/a-very-long-…'],
    // Without such a break, at the last hyphen or punctuation that keeps half.
    ['Run the end-to-end tests', 17, 'Run the end-to-…'],
    ['react-dom, css-loader, eslint-plugin-import', 30, 'react-dom, css-loader…'],
    ['react-dom,css-loader', 14, 'react-dom,css-…'],
    ['修复 payment-service 的 retry 逻辑', 16, '修复 payment-…'],
    // Half is enough.
    ['ab cdefgh', 6, 'ab…'],
    ['ab cdefgh', 7, 'ab cdef…'],
  ];
  test('at its end, whole characters, at a word break where the script has them', async () => {
    const { cutPlan, cutTo } = await import('../../src/pet/narration/text-cut.js');
    for (const [text, keep, want] of cases) assert.equal(cutTo(cutPlan(text), keep), want, `${text} to ${keep}`);
    // An outsized text is planned only as far as it may be kept.
    const plan = cutPlan('word '.repeat(2000), 12);
    assert.deepEqual([plan.count, plan.ends.length, cutTo(plan, 12)], [Infinity, 14, 'word word…']);
    assert.equal(cutTo(cutPlan('两个字', 2), 3), '两个字', 'a plan that reached the end keeps a short text whole');
  });

  test('a tilted bubble reaches above its top by its turn', () => {
    assert.equal(layout.tiltRise(200, 100, 0), 0);
    assert.ok(Math.abs(layout.tiltRise(216, 80, -1.6) - (40 * (Math.cos(0.0279) - 1) + 108 * Math.sin(0.0279))) < 0.01);
  });
});

describe('the bubble element', () => {
  test('layoutBubble writes max width and both offsets', () => {
    state.layout = { spriteWidth: 200, bubbleMaxWidth: 216 };
    state.flags.edge = 'left';
    bubbleEl.offsetWidth = 216;
    bubble.layoutBubble();
    assert.equal(bubbleEl.style.maxWidth, '216px');
    assert.equal(bubbleEl.style.getPropertyValue('--shift'), '14.0px');
    assert.equal(bubbleEl.style.getPropertyValue('--tail-shift'), '-14.0px');
    state.flags.edge = null;
    bubble.layoutBubble();
    assert.equal(bubbleEl.style.getPropertyValue('--shift'), '0.0px');
  });

  test('text as plain blocks; the last call decides when it hides', () => {
    bubble.showBubble('<b>一</b>', 5000, '');
    assert.equal(bubbleEl.children.length, 1, 'an empty sub line adds no block');
    assert.equal(bubbleEl.children[0].textContent, '<b>一</b>');
    mock.timers.tick(1000);
    bubble.showBubble('二', 5000, '副');
    assert.deepEqual(bubbleEl.children.map((c) => [c.textContent, c.className]), [['二', ''], ['副', 'sub']]);
    mock.timers.tick(4999);
    assert.equal(bubbleEl.classList.contains('show'), true);
    mock.timers.tick(1);
    assert.equal(bubbleEl.classList.contains('show'), false);
    assert.equal(bubbleEl.children[0].textContent, '二', 'the content stays, hidden');
  });

  test('applySettings carries style and scale', () => {
    state.settings = { ...DEFAULT_SETTINGS, bubble_style: 'pixel', bubble_scale: 1.2 };
    bubble.applySettings();
    assert.equal(bubbleEl.getAttribute('data-style'), 'pixel');
    assert.equal(bubbleEl.style.getPropertyValue('--bubble-scale'), '1.2');
    state.settings = { ...DEFAULT_SETTINGS, bubble_scale: 0 };
    bubble.applySettings();
    assert.equal(bubbleEl.style.getPropertyValue('--bubble-scale'), '1');
  });
});
