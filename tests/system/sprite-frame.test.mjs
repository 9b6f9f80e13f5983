// Nothing is drawn round her: in fresh starts on a dark desktop, the rows and
// columns just outside her sprite's box are the desktop's own colour. A
// frame there reads as a selection frame around her.
// side by side: its own display and caches; it reads each picture once it holds still.
import assert from 'node:assert/strict';
import { before, test } from 'node:test';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { usePetFixture } from './fixture.mjs';
import { grabRegion, paintDesktop, screenshot, spriteBox, stillPicture, windowInfo } from './lib.mjs';

const DESKTOP = [24, 28, 34];
const TOLERANCE = 3; // levels per channel
const BAND = 2; // px outside her box that must be bare desktop
const STARTS = 10;

const kit = usePetFixture();

before(async () => {
  await kit.ready;
  await paintDesktop(kit.display, DESKTOP);
});

// The pixels of the band BAND px wide round box that lie in the window and
// differ from the desktop: how many, and the first of them.
function frameAround(picture, window, box) {
  let count = 0;
  let first = null;
  for (let y = box.top - BAND; y < box.bottom + BAND; y += 1) {
    for (let x = box.left - BAND; x < box.right + BAND; x += 1) {
      if (x < 0 || y < 0 || x >= window.width || y >= window.height) continue;
      if (x >= box.left && x < box.right && y >= box.top && y < box.bottom) continue;
      const at = (y * window.width + x) * 3;
      const pixel = [...picture.subarray(at, at + 3)];
      if (pixel.every((channel, i) => Math.abs(channel - DESKTOP[i]) <= TOLERANCE)) continue;
      count += 1;
      first ??= { x, y, pixel };
    }
  }
  return { count, first };
}

test(`in ${STARTS} fresh starts nothing is drawn in the ${BAND} px round her sprite's box`, async (t) => {
  const framed = [];
  for (let start = 0; start < STARTS; start += 1) {
    // A start as a new user's: data and caches of its own.
    const cacheHome = mkdtempSync(join(tmpdir(), 'vrek-cache-'));
    t.after(() => rmSync(cacheHome, { recursive: true, force: true }));
    const { pet, id } = await kit.launch(t, { env: { XDG_CACHE_HOME: cacheHome } });
    await stillPicture(kit.display, id);
    const layout = await kit.host.layout();
    const window = windowInfo(kit.display, id);
    const box = spriteBox(layout);
    const frame = frameAround(grabRegion(kit.display, window), window, box);
    if (frame.count > 0) {
      framed.push({ start, box, ...frame });
      if (framed.length === 1) screenshot(kit.display, 'sprite-frame');
    }
    await pet.kill();
  }
  assert.deepEqual(framed, [], `a frame round her sprite in ${framed.length} of ${STARTS} starts`);
});
