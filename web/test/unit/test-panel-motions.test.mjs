import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import {
  groupByPool,
  motionAnnotation,
  playPayload,
  poolTitle,
} from '../../src/test-panel/motion-grid.js';
import { progressPayload } from '../../src/test-panel/test-panel.js';

const motionList = JSON.parse(
  readFileSync(new URL('../../public/动作/index.json', import.meta.url), 'utf8'),
);

test('the shipped motion list reads as the grid of pools, buttons and notes', () => {
  const grid = groupByPool(motionList).map(({ pool, entries }) => [
    poolTitle(pool),
    entries.map((e) => [e.id, motionAnnotation(e)]),
  ]);
  assert.deepEqual(grid, [
    ['工作中', [['typing-intro', '→ typing-loop'], ['typing-loop', '循环']]],
    ['随机待机', [['idle-1', ''], ['idle-2', ''], ['idle-3', '']]],
    ['长时间无操作', [['doze', ''], ['phone', '']]],
    ['屏幕边缘', [['edge-lean', '定格末帧']]],
    ['播报', [['done', ''], ['low-balance', '']]],
  ]);
});

test('pools keep the order of their first entries; unknown pools show their own name', () => {
  const groups = groupByPool([
    { id: 'a', pool: 'new-pool' },
    { id: 'b', pool: 'idle' },
    { id: 'c', pool: 'new-pool', next: 'a', role: 'loop', hold: true },
  ]);
  assert.deepEqual(groups.map((g) => [g.pool, g.entries.map((e) => e.id)]), [
    ['new-pool', ['a', 'c']],
    ['idle', ['b']],
  ]);
  assert.equal(poolTitle('new-pool'), 'new-pool');
  assert.equal(poolTitle('constructor'), 'constructor');
  assert.equal(motionAnnotation(groups[0].entries[1]), '→ a · 循环 · 定格末帧');
});

test('play payloads: loop exactly for loop clips, mirror from the box', () => {
  assert.deepEqual(JSON.stringify(playPayload({ id: 'typing-loop', role: 'loop' }, true)), '{"cmd":"play","id":"typing-loop","mirror":true,"loop":true}');
  assert.deepEqual(playPayload({ id: 'typing-intro', role: 'intro' }, false), { cmd: 'play', id: 'typing-intro', mirror: false, loop: false });
  assert.deepEqual(playPayload({ id: 'idle-1' }, false).loop, false);
});

test('the progress payload trims the field and falls back to the placeholder', () => {
  const placeholder = '🧑‍💻 正在修改 player.js';
  const cases = [
    ['', placeholder],
    ['   \t', placeholder],
    ['  读取 a.txt  ', '读取 a.txt'],
  ];
  for (const [field, text] of cases) {
    assert.equal(JSON.stringify(progressPayload(field, placeholder)), JSON.stringify({ cmd: 'progress', kind: 'tool', tool: '（手动）', text }));
  }
});
