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
  ];
  for (const c of cases) {
    test(c.name, () => {
      const { lo, hi } = layout.bubbleSpan(c.inner, c.sprite, c.edge, 6);
      const { shift, tail } = layout.bubbleShift(c.inner, lo, hi, c.width, 10);
      assert.deepEqual([lo, hi, shift, tail], c.want);
    });
  }

  test('a 30 px bubble moved 14 px keeps its tail 10 px inside', () => {
    const { shift, tail } = layout.bubbleShift(300, 149, 300, 30, 10);
    assert.equal(shift, 14);
    assert.equal(tail, -5);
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
