import assert from 'node:assert/strict';
import { beforeEach, describe, mock, test } from 'node:test';
import { runFrames } from '../../src/pet/assets.js';
import { buildStage, decodes, frames, installFakePage, settle, settleDecode } from './stage-fakes.mjs';
import { enableMockTimers } from './mock-timers.mjs';

// Fake timers for the whole file: the modules keep timer handles across tests,
// and a reset would let an old handle cancel a new timer.
enableMockTimers(mock, ['setTimeout', 'setInterval']);
const els = installFakePage();
const { player } = buildStage();
const img = els.get('pet-img');

beforeEach(() => {
  decodes.length = 0;
  frames.length = 0;
});

describe('run cycle', () => {
  test('right: frame 1 mirrored, then 2..8 and 1 again every 83 ms; a restart begins at 1', async () => {
    player.startRunCycle('right');
    settleDecode(runFrames[0]);
    await settle();
    assert.equal(img.src, runFrames[0]);
    assert.equal(img.style.transform, 'scaleX(-1)');
    const seen = [];
    for (let i = 0; i < 8; i += 1) {
      mock.timers.tick(83);
      seen.push(img.src);
    }
    assert.deepEqual(seen, [...runFrames.slice(1), runFrames[0]]);
    assert.equal(img.style.transform, 'scaleX(-1)');
    mock.timers.tick(83);
    player.startRunCycle('left');
    assert.equal(player.runFrameIndex, 0);
    settleDecode(runFrames[0]);
    await settle();
    assert.equal(img.style.transform, 'scaleX(1)');
    player.stopRunCycle();
    const still = img.src;
    mock.timers.tick(500);
    assert.equal(img.src, still);
  });
});
