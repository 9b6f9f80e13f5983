// Her bubble in Chromium where her window hangs past a monitor's edge while
// she is not docked, at each bubble scale and in every style, with the
// longest realistic texts: what is drawn of the bubble (box, shadow and tail)
// stays on the part of the window that the monitor shows and inside the
// window, and the tail points at her.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { contractLayout as layout, defaultInit, defaultSettings, emit, fakeHost, openPetPage, petAnswers, screenshot, serverAndBrowser, setAnswer } from './lib.mjs';

const shared = serverAndBrowser();

const monitorWidth = 1920;
const monitor = {
  name: 'fake-0',
  position: { x: 0, y: 0 },
  size: { width: monitorWidth, height: 1080 },
  workArea: { position: { x: 0, y: 0 }, size: { width: monitorWidth, height: 1040 } },
  scaleFactor: 1,
};
// Alpha (of 255) up to which a pixel counts as undrawn: the last of a blur's
// fade, where it is no longer seen.
const faint = 4;
// Each style's shadow, as far as it reaches past the box's left and right
// sides: a blur's radius beyond its offset edge; the pixel style's hard
// shadow 4 px to the right.
const shadows = {
  classic: { left: 14, right: 14, blurred: true },
  dark: { left: 18, right: 18, blurred: true },
  glass: { left: 24, right: 24, blurred: true },
  note: { left: 7, right: 11, blurred: true },
  pixel: { left: 0, right: 4, blurred: false },
};
const styles = Object.keys(shadows);


// The window as the native side lays it out for a bubble scale on a
// 1920 × 1080 monitor with the default character size (scale factor 1).
function windowFor(scale) {
  const width = Math.max(defaultInit.sprite_w, Math.round(layout.bubble_max_w * scale));
  const height = Math.round(layout.headroom * scale) + defaultInit.sprite_h;
  return { viewport: { width, height }, init: { ...defaultInit, headroom: layout.headroom * scale, bubble_max_w: layout.bubble_max_w * scale } };
}

// The window's x when it hangs `hang` px past the monitor's `side` edge.
function windowX(side, hang, width) {
  return side === 'left' ? -hang : monitorWidth - width + hang;
}

async function openPet({ scale, x }) {
  const { viewport, init } = windowFor(scale);
  const page = await openPetPage(shared, {
    viewport,
    initScripts: [fakeHost],
    answers: petAnswers({
      get_settings: { value: { ...defaultSettings, bubble_scale: scale } },
      get_init: { value: init },
      get_lines: { value: JSON.stringify({ done: [{ t: '报告主人，任务已经完成！', face: '比耶' }] }) },
      list_plugins: { value: [{ pid: 1, url: 'ws://127.0.0.1:1', label: '' }] },
      'plugin:window|outer_position': { value: { x, y: 600 } },
      'plugin:window|outer_size': { value: viewport },
      'plugin:window|current_monitor': { value: monitor },
      'plugin:window|primary_monitor': { value: monitor },
      'plugin:window|available_monitors': { value: [monitor] },
    }),
  });
  await page.waitForFunction(() => window.__host.open());
  // Only the bubble is looked at: her pictures are hidden, and the bubble
  // stands where its layout puts it without its entrance.
  await page.addStyleTag({
    content: '#pet-img, #pet-video, #pet-video-b { visibility: hidden !important } #bubble { transition: none !important }',
  });
  return page;
}

function hostSends(page, messages) {
  return page.evaluate((list) => list.forEach((message) => window.__host.send(message)), messages);
}

// The longest realistic texts: a long title of a real task under her line,
// and the longest a host may send (200 characters) in an error report after
// ten successes.
const longest = 'integration '.repeat(17).slice(0, 200);
const bubbles = [
  {
    what: 'a long English title',
    messages: [
      {
        type: 'task-complete',
        title: 'Refactor the payment service to support multi-currency settlement and retries',
        label: 'VREK',
        outcome: 'success',
      },
    ],
  },
  {
    what: 'the longest error report',
    messages: [
      ...Array.from({ length: 10 }, () => ({ type: 'task-complete', title: longest, outcome: 'success' })),
      { type: 'task-complete', title: longest, label: longest, outcome: 'error' },
    ],
  },
];

// The shown bubble once laid out: its box and offsets, and the largest alpha
// drawn in each column of the window (her pictures hidden, so only the
// bubble draws).
async function shownBubble(page) {
  await page.waitForFunction(() => document.getElementById('bubble').classList.contains('show'));
  // The bubble's reads of where the window stands take a few round trips.
  await page.waitForTimeout(100);
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
  const png = await page.screenshot({ omitBackground: true });
  return page.evaluate(async (base64) => {
    const image = new Image();
    image.src = `data:image/png;base64,${base64}`;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const { data } = context.getImageData(0, 0, image.width, image.height);
    const columns = new Array(image.width).fill(0);
    for (let i = 0; i < data.length; i += 4) {
      const x = (i / 4) % image.width;
      columns[x] = Math.max(columns[x], data[i + 3]);
    }
    const el = document.getElementById('bubble');
    const box = el.getBoundingClientRect();
    return {
      columns,
      left: box.left,
      right: box.right,
      tailShift: Number.parseFloat(el.style.getPropertyValue('--tail-shift')),
      inner: window.innerWidth,
      text: el.textContent,
    };
  }, png.toString('base64'));
}

// Columns [from, to) in which something is drawn.
function drawnIn(columns, from, to) {
  return columns.slice(Math.max(0, from), Math.max(0, to)).filter((alpha) => alpha > faint).length;
}

// spriteOff: her sprite itself hangs past the edge, a place she is never left
// at (at bubble scale 1.0 her band is 35 px). The part shown may then be
// narrower than the smallest bubble with its shadow; the screen's edge comes
// first, and only the window's side far from it may cut the shadow.
function assertPlaced(bubble, { side, hang, scale, style, what, spriteOff = false }) {
  const { columns, inner } = bubble;
  const offScreen = side === 'left' ? drawnIn(columns, 0, hang) : drawnIn(columns, inner - hang, inner);
  assert.equal(offScreen, 0, `${what}: ${offScreen} columns drawn past the monitor's edge`);
  // The box with its shadow inside the window; a blurred shadow has faded
  // out before the window's sides.
  const shadow = shadows[style];
  if (!spriteOff) assertInside(bubble, shadow, what);
  assert.ok(drawnIn(columns, 0, inner) > 30, `${what}: a bubble is drawn`);
  assertTail(bubble, scale, what);
}

function assertInside(bubble, shadow, what) {
  const { columns, inner } = bubble;
  assert.ok(bubble.left - shadow.left >= -0.5, `${what}: its shadow starts at ${bubble.left - shadow.left}`);
  assert.ok(bubble.right + shadow.right <= inner + 0.5, `${what}: its shadow ends at ${bubble.right + shadow.right} of ${inner}`);
  if (shadow.blurred) {
    assert.ok(columns[0] <= faint, `${what}: cut at the window's left side (alpha ${columns[0]})`);
    assert.ok(columns[inner - 1] <= faint, `${what}: cut at the window's right side (alpha ${columns[inner - 1]})`);
  }
}

function assertTail(bubble, scale, what) {
  const { inner } = bubble;
  // The tail points at her: from the bubble's centre towards hers, and at
  // her wherever the bubble reaches over her with room to spare.
  const her = inner / 2;
  const centre = (bubble.left + bubble.right) / 2;
  const tail = centre + bubble.tailShift;
  assert.ok(Math.abs(tail - her) <= Math.abs(centre - her) + 0.1, `${what}: the tail at ${tail} turns away from her at ${her}`);
  const room = 20 * scale;
  if (bubble.left + room <= her && her <= bubble.right - room) {
    assert.ok(Math.abs(tail - her) < 1, `${what}: the tail at ${tail}, she at ${her}`);
  }
}

describe('undocked with her window hanging past the edge of the monitor', () => {
  for (const scale of [1.0, 1.2, 2.0]) {
    for (const side of ['left', 'right']) {
      for (const hang of [0, 20, 53, 100]) {
        test(`at bubble scale ${scale}, ${hang} px past the ${side} edge`, async () => {
          const { width } = windowFor(scale).viewport;
          const spriteOff = hang > (width - defaultInit.sprite_w) / 2;
          const page = await openPet({ scale, x: windowX(side, hang, width) });
          for (const style of styles) {
            await emit(page, 'settings-changed', { ...defaultSettings, bubble_scale: scale, bubble_style: style });
            for (const { what, messages } of bubbles) {
              await emit(page, 'pet-test', { cmd: 'reset' });
              await hostSends(page, messages);
              const bubble = await shownBubble(page);
              assertPlaced(bubble, { side, hang, scale, style, spriteOff, what: `${style}, ${what}` });
            }
          }
          if (hang === 53) await screenshot(page, `pet-bubble-edge-${side}-${hang}-scale-${scale}.png`);
          assert.deepEqual(page.pageErrors, []);
          await page.close();
        });
      }
    }
  }
});

test('a bubble shown after the window came to hang past the edge is laid out for it', async () => {
  const scale = 2;
  const { width } = windowFor(scale).viewport;
  const page = await openPet({ scale, x: 800 });
  const title = 'Refactor the payment service to support multi-currency settlement and retries';
  await hostSends(page, [{ type: 'task-complete', title, outcome: 'success' }]);
  const whole = await shownBubble(page);
  assert.ok(whole.left > 0 && whole.right < whole.inner);
  // A monitor's change moved her without her knowing.
  await setAnswer(page, 'plugin:window|outer_position', { value: { x: windowX('right', 95, width), y: 600 } });
  await emit(page, 'pet-test', { cmd: 'reset' });
  await hostSends(page, [{ type: 'task-complete', title, outcome: 'success' }]);
  const bubble = await shownBubble(page);
  assertPlaced(bubble, { side: 'right', hang: 95, scale, style: 'classic', what: 'after the move' });
  assert.deepEqual(page.pageErrors, []);
  await page.close();
});
