// The settings page in Chromium, against the shared fake bridge.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  bridgeCalls,
  openSettingsPage,
  screenshot,
  serverAndBrowser,
  setAnswer,
  settingsCardsShown,
  settingsViewport,
} from './lib.mjs';
import { writtenDefaults } from '../written-settings.mjs';

const shared = serverAndBrowser({ viewport: settingsViewport });

const stored = { ...writtenDefaults, bubble_style: 'glass', bubble_ms: 5200, pet_scale: 1.8, bubble_scale: 1.37 };

async function openSettings(t, answers = {}) {
  const page = await openSettingsPage(t, shared, {
    answers: { get_settings: { value: stored }, size_limits: { value: [0.5, 2.0, 2.0] }, ...answers },
  });
  await settingsCardsShown(page);
  return { page, calls: (cmd) => bridgeCalls(page, cmd) };
}

const text = (page, selector) => page.locator(selector).textContent();

test('the page shows the stored record within the bounds of this screen', async (t) => {
  const { page } = await openSettings(t, { size_limits: { value: [0.5, 1.7777777777777777, 2.0] } });
  assert.equal(await page.title(), 'vrek-mochito 设置');
  assert.equal(await page.locator('#petScale').getAttribute('max'), '177');
  assert.equal(await page.locator('#petScale').inputValue(), '175');
  assert.equal(await text(page, '#petScaleLabel'), '175%');
  assert.equal(await page.locator('#bubbleScale').inputValue(), '135');
  assert.equal(await text(page, '#bubbleScaleLabel'), '135%');
  assert.equal(await page.locator('#bubbleMs').inputValue(), '5000');
  assert.equal(await text(page, '#bubbleMsLabel'), '5.2 秒');
  assert.equal(
    await text(page, '#scaleHint'),
    '拖动时桌宠实时跟着变，松手才保存。这块屏幕上桌宠最大 177%——再大就超出动作素材的原生分辨率，画面会发虚。',
  );
  assert.deepEqual(await page.locator('.card[aria-selected="true"] .name').allTextContents(), ['玻璃']);
  assert.deepEqual(await page.locator('.card .name').allTextContents(), ['经典', '暗色', '玻璃', '便签', '像素']);
  // The sample bubbles are drawn by the shared bubble rules at the page's bubble scale.
  const pixel = await page.locator('.card .bubble[data-style="pixel"]').evaluate((el) => {
    const s = getComputedStyle(el);
    return { font: s.fontFamily, size: s.fontSize, border: s.borderTopWidth };
  });
  assert.match(pixel.font, /^Consolas/);
  assert.equal(pixel.size, `${12 * 1.37}px`);
  assert.equal(pixel.border, '2px');
  await screenshot(page, 'settings-page.png');
});

test('scales beyond what a slider holds show at the bounds she is laid out at', async (t) => {
  const { page } = await openSettings(t, {
    get_settings: { value: { ...stored, pet_scale: 1e308, bubble_scale: -1e308 } },
    size_limits: { value: [0.5, 1.5, 2.0] },
  });
  assert.deepEqual(
    [await page.locator('#petScale').inputValue(), await text(page, '#petScaleLabel')],
    ['150', '150%'],
  );
  assert.deepEqual(
    [await page.locator('#bubbleScale').inputValue(), await text(page, '#bubbleScaleLabel')],
    ['50', '50%'],
  );
});

test('the lines hint names the file in the rendezvous directory the native side resolved', async (t) => {
  const hint = () => page.locator('p.hint', { has: page.locator('#linesFile') }).textContent();
  let { page } = await openSettings(t, { get_init: { value: { rendezvous_dir: '/srv/elsewhere/com.vrek.mochito' } } });
  await page.waitForFunction(() => document.getElementById('linesFolder').textContent !== '~/.local/share');
  assert.equal(
    await hint(),
    '关掉就回到纯信息播报。想改台词或称呼：把 台词.json 复制到 /srv/elsewhere 下的 com.vrek.mochito/lines.json， 存在就整体替换内置的那份。',
  );
  assert.equal(await text(page, '#status'), '');
  // Without the record the default place stays.
  ({ page } = await openSettings(t, { get_init: { error: 'init info not ready' } }));
  await page.waitForFunction(() => window.__bridge.calls.some((c) => c.cmd === 'get_init'));
  assert.match(await hint(), /复制到 ~\/\.local\/share 下的 com\.vrek\.mochito\/lines\.json， /);
});

test('dragging the pet slider previews each step and saves once on release', async (t) => {
  const { page, calls } = await openSettings(t);
  const box = await page.locator('#petScale').boundingBox();
  const y = box.y + box.height / 2;
  await page.mouse.move(box.x + box.width * 0.3, y);
  await page.mouse.down();
  for (let i = 1; i <= 5; i += 1) await page.mouse.move(box.x + box.width * (0.3 + i * 0.08), y);
  assert.equal((await calls('set_settings')).length, 0);
  await page.mouse.up();
  await page.waitForFunction(() => document.getElementById('status').textContent === '已保存');
  const previews = (await calls('preview_size')).map((a) => a.settings.pet_scale);
  assert.ok(previews.length >= 4, `previews: ${previews}`);
  for (let i = 1; i < previews.length; i += 1) assert.ok(previews[i] >= previews[i - 1]);
  const saves = await calls('set_settings');
  assert.equal(saves.length, 1);
  assert.equal(saves[0].settings.pet_scale, previews.at(-1));
  assert.equal(saves[0].settings.bubble_style, 'glass');
  assert.equal(await text(page, '#petScaleLabel'), `${Math.round(previews.at(-1) * 100)}%`);
});

test('keyboard steps on the duration slider save without previews', async (t) => {
  const { page, calls } = await openSettings(t);
  await page.locator('#bubbleMs').focus();
  await page.keyboard.press('ArrowRight');
  await page.waitForFunction(() => document.getElementById('status').textContent === '已保存');
  assert.equal(await text(page, '#bubbleMsLabel'), '5.5 秒');
  assert.deepEqual((await calls('set_settings')).map((a) => a.settings.bubble_ms), [5500]);
  assert.equal((await calls('preview_size')).length, 0);
});

test('a failed save: the controls show the record in force again, and the failure stays until the next save', async (t) => {
  const { page, calls } = await openSettings(t, { set_settings: { error: 'Permission denied (os error 13)' } });
  const failed = '保存失败：Permission denied (os error 13)';
  const status = () => text(page, '#status');
  const selectedStyle = () => page.locator('.card[aria-selected="true"] .name').allTextContents();
  // The page's own timers, moved on by the test.
  await page.clock.install();
  await page.locator('.card').nth(3).click();
  await page.waitForFunction((f) => document.getElementById('status').textContent === f, failed);
  assert.deepEqual(await selectedStyle(), ['玻璃']);
  await page.locator('#sound').click();
  await page.waitForFunction(() => window.__bridge.callsOf('set_settings').length === 2);
  await page.waitForFunction(() => document.getElementById('sound').checked);
  // A keyboard step of the pet slider previews her at the new size, and after
  // the failed save at the size in force again.
  await page.locator('#petScale').focus();
  await page.keyboard.press('ArrowRight');
  await page.waitForFunction(() => window.__bridge.callsOf('preview_size').length === 2);
  assert.deepEqual((await calls('preview_size')).map((a) => a.settings.pet_scale), [1.85, 1.8]);
  assert.deepEqual([await page.locator('#petScale').inputValue(), await text(page, '#petScaleLabel')], ['180', '180%']);
  assert.equal(await status(), failed);
  // At the window's default size the failure is in view and on top at the
  // page's top, at the window's foot; scrolled to the end it sits after the
  // last section.
  await page.setViewportSize({ width: 440, height: 560 });
  await page.evaluate(() => window.scrollTo(0, 0));
  const atTop = await page.evaluate(statusLine);
  assert.ok(atTop.top >= 0 && Math.abs(atTop.bottom - 560) < 1 && atTop.seen, JSON.stringify(atTop));
  await screenshot(page, 'settings-save-failed.png');
  await page.evaluate(() => window.scrollTo(0, document.scrollingElement.scrollHeight));
  const atEnd = await page.evaluate(statusLine);
  assert.ok(Math.abs(atEnd.top - atEnd.lastSection - 14) < 1 && atEnd.bottom <= 560 && atEnd.seen, JSON.stringify(atEnd));
  await page.clock.runFor(60000);
  assert.equal(await status(), failed);

  // Writable again: the next change is saved and the line clears as usual.
  await setAnswer(page, 'set_settings', { value: null });
  await page.locator('.card').nth(3).click();
  await page.waitForFunction(() => document.getElementById('status').textContent === '已保存');
  assert.deepEqual(await selectedStyle(), ['便签']);
  assert.deepEqual((await calls('set_settings')).at(-1).settings, { ...stored, bubble_style: 'note' });
  await page.clock.runFor(2500);
  assert.equal(await status(), '');
});

test('balance: alert off greys the row; a refused threshold puts the old value back', async (t) => {
  const { page, calls } = await openSettings(t);
  await page.locator('#balanceThreshold').fill('-3');
  await page.locator('#balanceThreshold').press('Enter');
  await page.waitForFunction(() => document.getElementById('status').textContent === '已保存');
  assert.equal(await page.locator('#balanceThreshold').inputValue(), '5');
  await page.locator('#balanceThreshold').fill('2.5');
  await page.locator('#balanceThreshold').press('Enter');
  await page.locator('#balanceAlert').uncheck();
  const row = await page.locator('#balanceRow').evaluate((el) => ({
    cls: el.className,
    events: getComputedStyle(el).pointerEvents,
    opacity: getComputedStyle(el).opacity,
  }));
  assert.deepEqual(row, { cls: 'row disabled', events: 'none', opacity: '0.45' });
  const saved = (await calls('set_settings')).map((a) => [a.settings.balance_threshold, a.settings.balance_alert]);
  assert.deepEqual(saved, [[5, true], [2.5, true], [2.5, false]]);
});

test('host shutdown: armed look and text, confirming click sends the request', async (t) => {
  const { page, calls } = await openSettings(t, { is_working: { value: true } });
  const button = page.locator('#quitVrek');
  await button.click();
  await page.waitForFunction(() => document.getElementById('quitVrek').textContent === '有任务在跑，确认退出？');
  const background = () => button.evaluate((el) => getComputedStyle(el).backgroundColor);
  assert.equal(await background(), 'rgb(185, 54, 54)'); // hovered
  await page.mouse.move(1, 1);
  assert.equal(await background(), 'rgb(209, 67, 67)');
  await button.click();
  await page.waitForFunction(() => document.getElementById('status').textContent === '已请求退出 VREK');
  assert.equal(await button.textContent(), '退出 VREK');
  assert.equal(await button.getAttribute('class'), 'danger');
  assert.equal((await calls('request_vrek_shutdown')).length, 1);
});

test('host shutdown: losing focus or 5000 ms disarm; a failed request shows its text', async (t) => {
  const { page, calls } = await openSettings(t, { request_vrek_shutdown: { error: 'bridge down' } });
  const button = page.locator('#quitVrek');
  await button.click();
  await page.waitForFunction(() => document.getElementById('quitVrek').textContent === '再点一次确认退出');
  await page.evaluate(() => window.dispatchEvent(new Event('blur')));
  assert.equal(await button.textContent(), '退出 VREK');
  // On a clock that only the test moves: a slow machine shifts neither side
  // of the 5000 ms.
  const now = Date.now();
  await page.clock.install({ time: now });
  await page.clock.pauseAt(now + 1000);
  await button.click();
  await page.waitForFunction(() => document.getElementById('quitVrek').classList.contains('armed'));
  await page.clock.runFor(4999);
  assert.equal(await button.textContent(), '再点一次确认退出');
  await page.clock.runFor(1);
  await page.waitForFunction(() => document.getElementById('quitVrek').textContent === '退出 VREK');
  assert.equal((await calls('request_vrek_shutdown')).length, 0);
  await button.click();
  await page.waitForFunction(() => document.getElementById('quitVrek').classList.contains('armed'));
  await button.click();
  await page.waitForFunction(() => document.getElementById('status').textContent === '退出失败：bridge down');
});

// Runs in the page: where the status line is, below the last section and
// the window's top, and whether it is what shows at its own place.
function statusLine() {
  const status = document.getElementById('status');
  const box = status.getBoundingClientRect();
  const sections = document.querySelectorAll('section');
  const hit = document.elementFromPoint(box.left + 4, (box.top + box.bottom) / 2);
  return {
    top: box.top,
    bottom: box.bottom,
    height: box.height,
    lastSection: sections[sections.length - 1].getBoundingClientRect().bottom,
    seen: hit === status || status.contains(hit),
  };
}

// Runs in the page: each action button's label, the lines it takes and its
// box (its top in the page, not the window).
function actionRow() {
  return ['resetPos', 'quit', 'quitVrek'].map((id) => {
    const button = document.getElementById(id);
    const range = document.createRange();
    range.selectNodeContents(button);
    const tops = new Set([...range.getClientRects()].map((r) => Math.round(r.top)));
    const { left, right, top } = button.getBoundingClientRect();
    return { id, text: button.textContent, lines: tops.size, left, right, top: top + window.scrollY };
  });
}

test('at 440 px the three actions share one row, armed or not, each label on one line; the status line follows the last section', async (t) => {
  for (const working of [true, false]) {
    const page = await openSettingsPage(t, shared, {
      viewport: { width: 440, height: 560 },
      answers: { get_settings: { value: stored }, size_limits: { value: [0.5, 2.0, 2.0] }, is_working: { value: working } },
    });
    await settingsCardsShown(page);
    const empty = await page.evaluate(statusLine);
    assert.equal(await text(page, '#status'), '');
    assert.ok(Math.abs(empty.top - empty.lastSection - 14) < 1 && empty.height >= 18, JSON.stringify(empty));
    assert.equal(await page.locator('.page > :last-child').getAttribute('id'), 'status');
    const rest = await page.evaluate(actionRow);
    await page.locator('#quitVrek').click();
    await page.waitForFunction(() => document.getElementById('quitVrek').classList.contains('armed'));
    await page.mouse.move(1, 1);
    const armed = await page.evaluate(actionRow);
    await page.locator('#quitVrek').scrollIntoViewIfNeeded();
    await screenshot(page, `settings-actions-armed-${working ? 'working' : 'idle'}.png`);
    assert.equal(armed[2].text, working ? '有任务在跑，确认退出？' : '再点一次确认退出');
    for (const row of [rest, armed]) {
      for (const { id, text: label, lines, right } of row) {
        assert.equal(lines, 1, `${id} "${label}" on ${lines} lines`);
        assert.ok(right <= 440, `${id} "${label}" inside the window: ${right}`);
      }
      assert.equal(new Set(row.map((b) => b.top)).size, 1, `one row: ${JSON.stringify(row)}`);
      assert.ok(row[0].right + 12 <= row[1].left + 0.5 && row[1].right + 12 <= row[2].left + 0.5, 'in order, 12 px apart');
    }
    // Arming moves no button; the host shutdown button only grows.
    assert.deepEqual(armed.map((b) => [b.left, b.top]), rest.map((b) => [b.left, b.top]));
    assert.ok(armed[2].right > rest[2].right);
  }
});

test('reset position and quit call their commands', async (t) => {
  const { page, calls } = await openSettings(t, { reset_position: { error: 'x' } });
  await page.locator('#resetPos').click();
  await page.waitForFunction(() => document.getElementById('status').textContent === '桌宠已回到主屏右下角');
  await page.locator('#quit').click();
  await page.waitForFunction(() => window.__bridge.calls.some((c) => c.cmd === 'quit_pet'));
  assert.equal((await calls('reset_position')).length, 1);
});

test('with get_settings failing the defaults show and the status says so', async (t) => {
  const { page } = await openSettings(t, { get_settings: { error: 'x' }, size_limits: { error: 'x' } });
  assert.equal(await text(page, '#petScaleLabel'), '135%');
  assert.equal(await text(page, '#bubbleScaleLabel'), '120%');
  assert.equal(await text(page, '#status'), '读取设置失败，显示的是默认值');
  assert.equal(await page.locator('#petScale').getAttribute('max'), '200');
  assert.deepEqual(await page.locator('.card[aria-selected="true"] .name').allTextContents(), ['经典']);
  assert.ok(await page.locator('#lines').isChecked());
  assert.ok(await page.locator('#sound').isChecked());
  assert.equal(await page.locator('#balanceThreshold').inputValue(), '5');
});
