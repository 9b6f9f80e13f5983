// The page's layout before the first InitInfo against the contract's sizes,
// which the native layout gives at bubble scale 1.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { createPageState } from '../../src/pet/page-state.js';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../../..');
const { layout } = JSON.parse(readFileSync(join(root, 'contracts/bridge.json'), 'utf8'));

test('before the first layout the bubble may be as wide as at bubble scale 1', () => {
  assert.equal(createPageState().layout.bubbleMaxWidth, layout.bubble_max_w);
});
