// Nothing of an earlier picture stays on the transparent pet window: after
// stills, clips and bubbles, every pixel of her window outside her sprite
// box is the desktop behind it, in the engine's default compositing mode.
import assert from 'node:assert/strict';
import { before, test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import { usePetFixture } from './fixture.mjs';
import { grabRegion, screenshot, spriteBox, waitFor, windowInfo } from './lib.mjs';

// The default corner on a 1920 × 1080 monitor with the default settings.
const WINDOW = { x: 1680, y: 730, width: 216, height: 326 };

const kit = usePetFixture({ display: { width: 1920, height: 1080 } });
let desktop;

const grab = (rect) => grabRegion(kit.display, rect);

before(async () => {
  await kit.ready;
  desktop = grab(WINDOW);
});

const still = (name) => ({ cmd: 'still', url: `/立绘/表情/${name}.webp` });
const sequence = [
  [still('开心'), 400],
  [still('比耶'), 400],
  [{ cmd: 'play', id: 'done' }, 1500],
  [{ cmd: 'complete', title: '整理桌面', outcome: 'success' }, 2500],
  [{ cmd: 'speak', pool: 'done' }, 1500],
  [{ cmd: 'play', id: 'phone' }, 1500],
  [{ cmd: 'complete', title: '整理桌面', outcome: 'error' }, 2500],
  [{ cmd: 'reset' }, 600],
  [still('平常'), 1500],
];

test('nothing of earlier pictures or bubbles stays outside her sprite', async (t) => {
  const { id } = await kit.launch(t);
  assert.deepEqual(windowInfo(kit.display, id), { ...WINDOW, mapState: 'IsViewable' });
  for (const [command, ms] of sequence) {
    kit.host.send({ type: 'debug-test', payload: command });
    await sleep(ms);
  }
  const layout = await waitFor(
    async () => {
      const l = await kit.host.layout();
      return !l.bubbleShown && l.still === '平常' ? l : null;
    },
    { what: 'the last still without a bubble' },
  );
  await sleep(500);
  const shot = grab(WINDOW);
  screenshot(kit.display, 'clean-picture');

  const sprite = spriteBox(layout);
  let differing = 0;
  let first = null;
  for (let y = 0; y < WINDOW.height; y += 1) {
    for (let x = 0; x < WINDOW.width; x += 1) {
      if (x >= sprite.left && x < sprite.right && y >= sprite.top && y < sprite.bottom) continue;
      const at = (y * WINDOW.width + x) * 3;
      if (shot[at] !== desktop[at] || shot[at + 1] !== desktop[at + 1] || shot[at + 2] !== desktop[at + 2]) {
        differing += 1;
        first ??= { x, y, got: [...shot.subarray(at, at + 3)], desktop: [...desktop.subarray(at, at + 3)] };
      }
    }
  }
  assert.equal(differing, 0, `pixels outside the sprite box ${JSON.stringify(sprite)} differ, first ${JSON.stringify(first)}`);
});
