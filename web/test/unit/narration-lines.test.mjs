import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { afterEach, beforeEach, describe, test } from 'node:test';
import { invoke } from '../../src/bridge/core.js';
import { createLines } from '../../src/pet/narration/lines.js';
import { createPageState } from '../../src/pet/page-state.js';
import { DEFAULT_SETTINGS } from '../../src/shared/settings-record.js';
import { bridge, fetchBodies, installFakePage, sequence, setRandomSource, testRandom } from './stage-fakes.mjs';

installFakePage();
const builtIn = readFileSync(new URL('../../public/台词.json', import.meta.url), 'utf8');
const state = createPageState();
const lines = createLines({ state, invoke, fetchImpl: (path) => fetch(path), random: testRandom });

beforeEach(() => {
  fetchBodies.set('/台词.json', builtIn);
  state.settings = { ...DEFAULT_SETTINGS };
});
afterEach(() => setRandomSource());

// text: what get_lines answers; an Error: its refusal.
async function loadWithUserFile(text) {
  bridge.on('get_lines', () => {
    if (text instanceof Error) throw text.message;
    return text;
  });
  await lines.loadLines();
}

describe('loadLines', () => {
  test('each lines file: the built-in pools, or the user file alone as it parses', async () => {
    const line = { t: '错', face: '晕' };
    const builtInPools = 'built-in';
    // What get_lines answers, and the pools that follow from it.
    const cases = [
      [null, builtInPools],
      ['', builtInPools],
      [new Error('会合目录未就绪'), builtInPools],
      ['null', builtInPools],
      ['false', builtInPools],
      ['0', builtInPools],
      ['""', builtInPools],
      // Not JSON: a byte-order mark is not skipped, so a file led by one is not JSON either.
      ['{x', builtInPools],
      ['\ufeff{"done":[{"t":"x","face":"y"}]}', builtInPools],
      // Valid JSON replaces the built-in lines whole, whatever it holds.
      ['[]', {}],
      ['[1]', {}],
      ['5', {}],
      ['true', {}],
      ['{}', {}],
      ['{"_说明":["只有说明"]}', {}],
      ['{"done":"x"}', {}],
      [JSON.stringify({ done: 'x', error: [line], streak: {} }), { error: [line] }],
    ];
    for (const [answer, expected] of cases) {
      const what = String(answer instanceof Error ? 'a refusal' : answer);
      await loadWithUserFile(answer);
      if (expected === builtInPools) {
        assert.deepEqual(
          [...lines.linePools].map(([pool, entries]) => [pool, entries.length]),
          [['done', 24], ['error', 12], ['canceled', 8], ['start', 12], ['long', 8], ['streak', 8], ['low-balance', 10]],
          what,
        );
      } else {
        assert.deepEqual(Object.fromEntries(lines.linePools), expected, what);
        assert.equal(lines.pickLine('done'), null, what);
      }
    }
  });

  test('a user file replaces the built-in one whole', async () => {
    await loadWithUserFile(
      JSON.stringify({ done: [{ t: '好了', face: '开心' }, { t: 1, face: '开心' }, null, { t: '', face: '' }], error: [] }),
    );
    assert.deepEqual(lines.linePools.get('done'), [
      { t: '好了', face: '开心' },
      { t: '', face: '' },
    ]);
    assert.equal(lines.linePools.has('error'), false);
    assert.equal(lines.linePools.has('start'), false);
    await loadWithUserFile('[]');
    assert.equal(lines.linePools.size, 0);
    assert.equal(lines.pickLine('done'), null);
  });

  test("a user file's lines are texts from outside; the built-in ones are hers", async () => {
    await loadWithUserFile(JSON.stringify({ done: [{ t: '好了', face: '开心' }] }));
    assert.deepEqual(lines.lineText(lines.pickLine('done')), { outside: '好了' });
    await loadWithUserFile(null);
    const line = lines.pickLine('done');
    assert.equal(lines.lineText(line), line.t);
  });

  test('a broken built-in file leaves no lines', async () => {
    fetchBodies.set('/台词.json', '{');
    bridge.on('get_lines', () => null);
    lines.linePools.clear();
    await lines.loadLines();
    assert.equal(lines.linePools.size, 0);
  });
});

describe('pickLine', () => {
  test('two lines alternate strictly; lines off answers null and keeps the last text', async () => {
    await loadWithUserFile(
      JSON.stringify({ done: [{ t: 'A', face: 'x' }, { t: 'B', face: 'y' }], error: [{ t: 'E', face: 'z' }] }),
    );
    setRandomSource(() => 0);
    const picked = Array.from({ length: 5 }, () => lines.pickLine('done').t);
    assert.ok(picked.every((t, i) => i === 0 || t !== picked[i - 1]), picked.join());
    state.settings = { ...DEFAULT_SETTINGS, lines: false };
    assert.equal(lines.pickLine('done'), null);
    state.settings = { ...DEFAULT_SETTINGS };
    assert.notEqual(lines.pickLine('done').t, picked[4]);
    assert.equal(lines.pickLine('error').t, 'E');
    assert.equal(lines.pickLine('error').t, 'E', 'a pool of one says it every time');
    assert.equal(lines.pickLine('streak'), null);
  });

  test('never the same text twice in a row from a bigger pool', async () => {
    await loadWithUserFile(null);
    setRandomSource(sequence(0, 0, 0, 0.99, 0.5, 0, 0));
    let last = null;
    for (let i = 0; i < 7; i += 1) {
      const { t } = lines.pickLine('canceled');
      assert.notEqual(t, last);
      last = t;
    }
  });

  test('an empty text lets the next pick repeat anything', async () => {
    await loadWithUserFile(JSON.stringify({ long: [{ t: '', face: 'x' }, { t: 'L', face: 'y' }] }));
    setRandomSource(sequence(0, 0));
    assert.equal(lines.pickLine('long').t, '');
    assert.equal(lines.pickLine('long').t, '');
  });
});
