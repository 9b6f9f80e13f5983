// The pet page in Chromium with a fake bridge: first picture, still and clip
// swaps without a blank frame, the context menu and its failure bubbles, and
// each bubble style.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { bridgeCalls, defaultSettings, emit, openPetPage, petAnswers, screenshot, serverAndBrowser } from './lib.mjs';

// Runs in the page: records every source the image gets and counts animation
// frames on which no picture is on screen once the first one has appeared.
function pictureMonitor() {
  const monitor = { imageSources: [], blankFrames: 0, framesSeen: 0, firstSeen: false, visibleLayers: [] };
  window.__monitor = monitor;
  const shown = (el) => el.style.opacity !== '0' && getComputedStyle(el).opacity !== '0';
  function pictureOnScreen() {
    const img = document.getElementById('pet-img');
    if (shown(img) && img.complete && img.naturalWidth > 0) return 'img';
    for (const id of ['pet-video', 'pet-video-b']) {
      const v = document.getElementById(id);
      if (v.style.opacity === '1' && v.readyState >= 2 && v.videoWidth > 0) return id;
    }
    return null;
  }
  document.addEventListener('DOMContentLoaded', () => {
    const img = document.getElementById('pet-img');
    new MutationObserver(() => monitor.imageSources.push(img.getAttribute('src'))).observe(img, {
      attributes: true,
      attributeFilter: ['src'],
    });
    const onFrame = () => {
      const picture = pictureOnScreen();
      if (picture) {
        monitor.firstSeen = true;
        if (monitor.visibleLayers.at(-1) !== picture) monitor.visibleLayers.push(picture);
      } else if (monitor.firstSeen) {
        monitor.blankFrames += 1;
      }
      monitor.framesSeen += 1;
      requestAnimationFrame(onFrame);
    };
    requestAnimationFrame(onFrame);
  });
}

const shared = serverAndBrowser();

async function openPet(overrides = {}) {
  const page = await openPetPage(shared, {
    answers: petAnswers(overrides),
    initScripts: [pictureMonitor],
  });
  await page.waitForFunction(() => window.__bridge.callsOf('show_pet').length > 0);
  return page;
}

function monitorState(page) {
  return page.evaluate(() => ({ ...window.__monitor }));
}

test('the first picture appears, placed before the window is shown', async () => {
  const page = await openPet();
  await page.waitForFunction(() => {
    const img = document.getElementById('pet-img');
    return img.style.opacity === '1' && img.complete && img.naturalWidth > 0;
  });
  // The first picture asked for is the normal still; with no host to be found
  // the idle still turns to the searching one, which may win before the first
  // has decoded. Either way exactly one still reaches the image first.
  const { imageSources } = await monitorState(page);
  assert.match(imageSources[0], /^\/立绘\/表情\/(平常|寻找)\.webp$/);
  const calls = await page.evaluate(() => window.__bridge.calls.map((c) => c.cmd));
  assert.ok(calls.indexOf('plugin:window|set_position') < calls.indexOf('show_pet'));
  // Default corner: 1920 − 216 − 24, 1080 − 326 − 24.
  assert.deepEqual((await bridgeCalls(page, 'plugin:window|set_position'))[0], {
    value: { type: 'Physical', x: 1680, y: 730 },
  });
  const size = await page.evaluate(() => {
    const img = document.getElementById('pet-img');
    return [img.offsetWidth, img.offsetHeight, img.offsetLeft + img.offsetWidth / 2];
  });
  assert.deepEqual(size, [110, 146, 108]);
  const hit = await bridgeCalls(page, 'set_hit');
  assert.deepEqual(hit.at(-1), { force: false, rects: [{ x: 53, y: 180, w: 110, h: 146 }] });
  assert.deepEqual(page.pageErrors, []);
  await page.close();
});

// The media engine's start blocks the page: her sounds get their sources only
// once she is shown and her first picture is painted, so it delays neither.
function mediaSourceMonitor() {
  window.__mediaSources = [];
  const property = Object.getOwnPropertyDescriptor(HTMLMediaElement.prototype, 'src');
  Object.defineProperty(HTMLMediaElement.prototype, 'src', {
    ...property,
    set(value) {
      window.__mediaSources.push({ tag: this.tagName, shown: window.__bridge.callsOf('show_pet').length > 0 });
      property.set.call(this, value);
    },
  });
}

test('her sounds load after she is shown, without waiting for a press', async () => {
  const page = await openPetPage(shared, { answers: petAnswers(), initScripts: [mediaSourceMonitor] });
  await page.waitForFunction(() => window.__mediaSources.filter((s) => s.tag === 'AUDIO').length === 2);
  const sources = await page.evaluate(() => window.__mediaSources);
  assert.deepEqual(
    sources.filter((s) => s.tag === 'AUDIO'),
    [
      { tag: 'AUDIO', shown: true },
      { tag: 'AUDIO', shown: true },
    ],
  );
  await page.close();
});

test('two quick stills: only the second is ever shown', async () => {
  const page = await openPet();
  await page.waitForFunction(() => window.__monitor.firstSeen);
  await page.evaluate(() => {
    window.__monitor.imageSources.length = 0;
    window.__vrekEvents.dispatch('pet-test', { cmd: 'still', url: '/立绘/表情/开心.webp' });
    window.__vrekEvents.dispatch('pet-test', { cmd: 'still', url: '/立绘/表情/震惊.webp' });
  });
  await page.waitForFunction(() => window.__monitor.imageSources.length > 0);
  await page.waitForTimeout(300);
  const { imageSources, blankFrames } = await monitorState(page);
  assert.deepEqual(imageSources, ['/立绘/表情/震惊.webp']);
  assert.equal(blankFrames, 0);
  await page.close();
});

test('clip swaps through Blob URLs leave no blank frame', async () => {
  const page = await openPet();
  await page.waitForFunction(() => window.__monitor.firstSeen);
  const playAndWait = async (id, layer) => {
    await emit(page, 'pet-test', { cmd: 'play', id, loop: true });
    await page.waitForFunction((l) => window.__monitor.visibleLayers.at(-1) === l, layer, { timeout: 10000 });
  };
  await playAndWait('idle-1', 'pet-video');
  await playAndWait('idle-2', 'pet-video-b');
  await playAndWait('typing-loop', 'pet-video');
  await emit(page, 'pet-test', { cmd: 'still', url: '/立绘/表情/晕.webp' });
  await page.waitForFunction(() => window.__monitor.visibleLayers.at(-1) === 'img');
  await playAndWait('doze', 'pet-video');
  await page.waitForTimeout(300);
  const state = await monitorState(page);
  assert.deepEqual(state.visibleLayers, ['img', 'pet-video', 'pet-video-b', 'pet-video', 'img', 'pet-video']);
  assert.equal(state.blankFrames, 0, `blank frames over ${state.framesSeen} frames`);
  // The shown layer plays from a Blob URL; the one that left the picture
  // has been emptied rather than paused.
  const [shown, left] = await page.evaluate(() =>
    ['pet-video', 'pet-video-b'].map((id) => document.getElementById(id).getAttribute('src') ?? ''),
  );
  assert.match(shown, /^blob:/);
  assert.equal(left, '');
  await page.close();
});

async function openMenuAt(page, dx, dy) {
  const box = await page.locator('#pet-img').boundingBox();
  await page.mouse.click(box.x + box.width * dx, box.y + box.height * dy, { button: 'right' });
  await page.waitForFunction(() => document.getElementById('menu').classList.contains('open'));
}

describe('context menu', () => {
  test('opens inside the window, forces the hit area, closes on a click', async () => {
    const page = await openPet();
    await page.waitForFunction(() => window.__monitor.firstSeen);
    await openMenuAt(page, 0.95, 0.95);
    const box = await page.locator('#menu').boundingBox();
    const viewport = page.viewportSize();
    await page.waitForTimeout(200);
    const settled = await page.locator('#menu').boundingBox();
    assert.ok(settled.x >= 4 && settled.y >= 4, JSON.stringify(settled));
    assert.ok(settled.x + settled.width <= viewport.width - 4 + 0.5, JSON.stringify(settled));
    assert.ok(settled.y + settled.height <= viewport.height - 4 + 0.5, JSON.stringify(settled));
    assert.ok(box);
    const items = await page.evaluate(() =>
      [...document.querySelectorAll('.menu-item')].map((el) => [el.id, el.hidden, el.textContent]),
    );
    assert.deepEqual(items, [
      ['menu-vrek', true, '🌐打开 VREK'],
      ['menu-settings', false, '⚙设置'],
      ['menu-test', false, '🎬测试面板'],
    ]);
    assert.deepEqual((await bridgeCalls(page, 'set_hit')).at(-1), { force: true, rects: [] });
    await page.mouse.click(5, 5);
    await page.waitForFunction(() => !document.getElementById('menu').classList.contains('open'));
    assert.equal((await bridgeCalls(page, 'set_hit')).at(-1).force, false);
    await page.close();
  });

  for (const [item, cmd, text] of [
    ['#menu-settings', 'open_settings', '打不开设置窗口'],
    ['#menu-test', 'open_test', '打不开测试面板'],
  ]) {
    test(`a refused ${cmd} shows "${text}"`, async () => {
      const page = await openPet({ [cmd]: { error: 'window build failed' } });
      await page.waitForFunction(() => window.__monitor.firstSeen);
      await openMenuAt(page, 0.5, 0.3);
      await page.click(item);
      await page.waitForFunction(() => document.getElementById('bubble').classList.contains('show'));
      const bubble = await page.evaluate(() => {
        const el = document.getElementById('bubble');
        return { text: el.textContent, blocks: el.children.length, open: document.getElementById('menu').classList.contains('open') };
      });
      assert.deepEqual(bubble, { text, blocks: 1, open: false });
      assert.equal((await bridgeCalls(page, cmd)).length, 1);
      await page.close();
    });
  }
});

// What she draws, as the native side is told it for a desktop that cannot
// show her window's clear pixels: her sprite's box, her menu's while it is
// open, and her bubble's while it shows, reaching to the tip of its tail.
test('the shown areas follow her sprite, her menu and her bubble', async () => {
  const page = await openPet({ open_settings: { error: 'no' } });
  await page.waitForFunction(() => window.__monitor.firstSeen);
  const lastShown = async () => (await bridgeCalls(page, 'set_shown_areas')).at(-1).rects;
  const sprite = await page.evaluate(() => {
    const r = document.getElementById('pet-img').getBoundingClientRect();
    return { x: r.left, y: r.top, w: r.width, h: r.height };
  });
  assert.deepEqual(await lastShown(), [sprite]);

  await openMenuAt(page, 0.5, 0.3);
  await page.waitForTimeout(200);
  const menu = await page.locator('#menu').boundingBox();
  // Measured while it opened, scaled up from less: to within a rounding.
  const [menuSprite, shownMenu, ...more] = await lastShown();
  assert.deepEqual([menuSprite, more], [sprite, []]);
  for (const [key, want] of Object.entries({ x: menu.x, y: menu.y, w: menu.width, h: menu.height })) {
    assert.ok(Math.abs(shownMenu[key] - want) < 0.01, `${key} ${JSON.stringify({ shownMenu, menu })}`);
  }

  // A refused menu command closes the menu and says so in a bubble.
  await page.click('#menu-settings');
  await page.waitForFunction(() => getComputedStyle(document.getElementById('bubble')).opacity === '1');
  const [shownSprite, bubble, ...rest] = await lastShown();
  assert.deepEqual([shownSprite, rest], [sprite, []]);
  const drawn = await page.evaluate(() => document.getElementById('bubble').getBoundingClientRect().toJSON());
  assert.ok(bubble.x <= drawn.left && bubble.x + bubble.w >= drawn.right, JSON.stringify({ bubble, drawn }));
  assert.ok(bubble.y <= drawn.top, JSON.stringify({ bubble, drawn }));
  // The tail hangs below the box by about half its diagonal.
  const below = bubble.y + bubble.h - drawn.bottom;
  assert.ok(below >= 5 && below <= 15, `${below} px below the box`);

  await page.waitForFunction(() => !document.getElementById('bubble').classList.contains('show'), null, { timeout: 20000 });
  assert.deepEqual(await lastShown(), [sprite]);
  assert.deepEqual(page.pageErrors, []);
  await page.close();
});

describe('bubble styles', () => {
  const expected = {
    classic: { background: 'rgba(255, 255, 255, 0.95)', color: 'rgb(51, 51, 51)', fontSize: '15.6px', borderTopWidth: '1px' },
    dark: { background: 'rgba(26, 28, 36, 0.9)', color: 'rgb(238, 240, 246)', fontSize: '15.6px', borderTopWidth: '1px' },
    glass: { background: 'rgba(255, 255, 255, 0.4)', color: 'rgb(27, 36, 49)', fontSize: '15.6px', borderTopWidth: '1px' },
    note: { background: 'rgb(253, 243, 207)', color: 'rgb(74, 63, 34)', fontSize: '15.6px', borderTopWidth: '1px' },
    pixel: { background: 'rgb(255, 253, 240)', color: 'rgb(27, 27, 42)', fontSize: '14.4px', borderTopWidth: '2px' },
  };
  for (const [style, want] of Object.entries(expected)) {
    test(style, async () => {
      const page = await openPet({ open_settings: { error: 'no' } });
      await page.waitForFunction(() => window.__monitor.firstSeen);
      await emit(page, 'settings-changed', { ...defaultSettings, bubble_style: style });
      await openMenuAt(page, 0.5, 0.3);
      await page.click('#menu-settings');
      await page.waitForFunction(() => getComputedStyle(document.getElementById('bubble')).opacity === '1');
      const got = await page.evaluate(() => {
        const el = document.getElementById('bubble');
        const css = getComputedStyle(el);
        const tail = getComputedStyle(el, '::after');
        return {
          dataStyle: el.dataset.style,
          background: css.backgroundColor,
          color: css.color,
          fontSize: css.fontSize,
          borderTopWidth: css.borderTopWidth,
          image: css.backgroundImage,
          transform: css.transform,
          tailClip: tail.clipPath,
          scale: el.style.getPropertyValue('--bubble-scale'),
          right: el.getBoundingClientRect().right,
          left: el.getBoundingClientRect().left,
        };
      });
      await screenshot(page, `pet-bubble-${style}.png`);
      assert.equal(got.dataStyle, style);
      assert.equal(got.scale, '1.2');
      for (const [key, value] of Object.entries(want)) assert.equal(got[key], value, key);
      if (style === 'glass' || style === 'note') assert.match(got.image, /linear-gradient/);
      else assert.equal(got.image, 'none');
      if (style === 'pixel') assert.match(got.tailClip, /^polygon/);
      if (style === 'note') {
        // rotate(-1.6deg): the matrix's b component is sin(−1.6°) ≈ −0.0279.
        const b = Number(got.transform.match(/matrix\(([^)]+)\)/)[1].split(',')[1]);
        assert.ok(Math.abs(b + 0.0279) < 0.002, got.transform);
      }
      assert.ok(got.left >= -1 && got.right <= 217, `${got.left}..${got.right}`);
      await page.close();
    });
  }
});

// Runs in the page after the fresh store: she was docked at the left edge
// when she last ended, so her start plays her lean before any still.
function dockedLeft() {
  localStorage.setItem('mochito-edge-v1', 'left');
}

// A press anywhere on her sprite is hers, whichever layer shows her: the
// element under the pointer there is her image, and a right click opens her
// menu, a double click asks for the balance (no host here: its bubble says
// so), a drag moves her window.
describe('a press on her sprite', () => {
  const cases = [
    {
      name: 'during the lean of a docked start, before any still',
      initScripts: [pictureMonitor, dockedLeft],
      shown: () => {
        const img = document.getElementById('pet-img');
        return window.__monitor.visibleLayers.at(-1) === 'pet-video' && !img.hasAttribute('src');
      },
    },
    {
      name: 'on her still',
      initScripts: [pictureMonitor],
      shown: () => window.__monitor.visibleLayers.at(-1) === 'img',
    },
    {
      name: 'during a clip after her still',
      initScripts: [pictureMonitor],
      async prepare(page) {
        await page.waitForFunction(() => window.__monitor.visibleLayers.at(-1) === 'img');
        await emit(page, 'pet-test', { cmd: 'play', id: 'idle-1', loop: true });
      },
      shown: () => window.__monitor.visibleLayers.at(-1) === 'pet-video',
    },
  ];

  for (const { name, initScripts, prepare, shown } of cases) {
    test(name, async () => {
      // Where the window follows the pointer to in a drag.
      const answers = petAnswers({ 'plugin:window|cursor_position': { value: { x: 900, y: 500 } } });
      const page = await openPetPage(shared, { answers, initScripts });
      await page.waitForFunction(() => window.__bridge.callsOf('set_hit').at(-1)?.rects.length > 0);
      await prepare?.(page);
      await page.waitForFunction(shown, null, { timeout: 10000 });
      const box = await page.locator('#pet-img').boundingBox();
      const at = (fx, fy) => ({ x: box.x + box.width * fx, y: box.y + box.height * fy });
      const points = [at(0.5, 0.5), at(0.02, 0.02), at(0.98, 0.02), at(0.02, 0.98), at(0.98, 0.98)];
      const under = await page.evaluate((ps) => ps.map(({ x, y }) => document.elementFromPoint(x, y)?.id), points);
      assert.deepEqual(under, points.map(() => 'pet-img'));

      const centre = at(0.5, 0.5);
      await page.mouse.click(centre.x, centre.y, { button: 'right' });
      await page.waitForFunction(() => document.getElementById('menu').classList.contains('open'));
      await page.mouse.click(5, 5);
      await page.waitForFunction(() => !document.getElementById('menu').classList.contains('open'));

      await page.mouse.dblclick(centre.x, centre.y);
      await page.waitForFunction(() => document.getElementById('bubble').textContent === '桌宠未连接 VREK');

      const moves = (await bridgeCalls(page, 'plugin:window|set_position')).length;
      await page.mouse.move(centre.x, centre.y);
      await page.mouse.down();
      await page.mouse.move(centre.x - 30, centre.y - 20, { steps: 5 });
      await page.waitForFunction(
        (n) => window.__bridge.callsOf('plugin:window|set_position').length > n,
        moves,
      );
      await page.mouse.up();
      assert.deepEqual(page.pageErrors, []);
      await page.close();
    });
  }
});
