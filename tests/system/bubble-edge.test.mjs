// Her bubble near the screen's edge on a real X display: let go 30 px from
// the right edge at bubble scale 2.0, not docked, her window hangs past the
// edge; a long title's bubble is drawn whole on the screen all the same.
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import { usePetFixture } from './fixture.mjs';
import { dragPointer, grabRegion, screenshot, settledWindow, waitFor } from './lib.mjs';

const SCREEN = { width: 1920, height: 1080 };
const kit = usePetFixture({ display: SCREEN });

// Columns of the region in which a pixel differs from the same pixel of
// `under` by more than `levels` in some channel.
function differingColumns(shown, under, width, levels) {
  const columns = new Set();
  for (let i = 0; i < shown.length; i += 3) {
    const far = Math.max(...[0, 1, 2].map((c) => Math.abs(shown[i + c] - under[i + c])));
    if (far > levels) columns.add((i / 3) % width);
  }
  return [...columns].sort((a, b) => a - b);
}

test('let go 30 px from the right edge at bubble scale 2.0, a long title shows in a bubble whole on the screen', async (t) => {
  const data = kit.makeDataHome(t);
  mkdirSync(data.rendezvous, { recursive: true });
  writeFileSync(join(data.rendezvous, 'settings.json'), '{\n  "bubble_scale": 2.0\n}');
  const { id } = await kit.launch(t, { dataHome: data });
  const { host, display } = kit;
  const start = await settledWindow(display, id);
  const layout = await host.layout();
  const sprite = { width: layout.spriteW, height: layout.spriteH };
  const band = (start.width - sprite.width) / 2;

  // By her body to where her sprite's right side stands 30 px from the
  // screen's right edge: too far to dock, and her window's band hangs past it.
  const grab = { x: start.x + start.width / 2, y: start.y + start.height - sprite.height / 2 };
  const drop = { x: SCREEN.width - 30 - sprite.width / 2, y: 600 };
  await dragPointer(display, grab, drop);
  const placed = await settledWindow(display, id, {
    accept: (g) => Math.abs(g.x + g.width - band - (SCREEN.width - 30)) <= 2,
    what: 'her sprite 30 px from the right edge',
  });
  const hang = placed.x + placed.width - SCREEN.width;
  assert.ok(hang > 60, `her window hangs ${hang} px past the edge`);
  assert.equal((await host.layout()).edge, null, 'not docked');

  // The rows above her sprite, on the screen, before and while the bubble shows.
  const region = { x: placed.x, y: placed.y, width: SCREEN.width - placed.x, height: placed.height - sprite.height };
  const before = grabRegion(display, region);
  const title = 'Refactor the payment service to support multi-currency settlement and retries';
  host.send({ type: 'task-complete', title, label: 'VREK', outcome: 'success' });
  const shown = await host.layoutWhen((l) => l.bubbleShown && l.bubbleText.sub.includes('Refactor'), 'the bubble with the title');
  // Its entrance, and its layout once the page has read where the window stands.
  await sleep(800);
  const during = grabRegion(display, region);
  screenshot(display, 'bubble-edge-right-30-scale-2');

  // Drawn on the screen: the bubble's body (far from the desktop) at its
  // whole width, and nothing of it, shadow included, at the screen's last
  // columns.
  const body = differingColumns(during, before, region.width, 60);
  const anything = differingColumns(during, before, region.width, 6);
  assert.ok(body.length > 0, 'a bubble is drawn');
  const bodyWidth = body.at(-1) - body[0] + 1;
  const { bubbleW } = await host.layout();
  assert.ok(bodyWidth >= bubbleW - 2, `its body drawn ${bodyWidth} px wide of ${bubbleW}`);
  const lastDrawn = region.x + anything.at(-1);
  assert.ok(lastDrawn < SCREEN.width - 3, `drawn up to x ${lastDrawn}, at the screen's edge ${SCREEN.width}`);
  assert.match(shown.bubbleText.sub, /^\[VREK\] 「.*」完成$/);
  await waitFor(async () => !(await host.layout()).bubbleShown, { timeout: 15000, what: 'the bubble to hide' });
});
