// Her bubble in Chromium, laid out as in her window at each bubble scale,
// docked and not: realistic host titles show whole, the longest host texts
// and a user's outsized line are shortened until the bubble starts inside the
// window, and bidirectional controls in a host text leave her words in order.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { contractLayout as layout, defaultInit, defaultSettings, emit, fakeHost, openPetPage, petAnswers, screenshot, serverAndBrowser } from './lib.mjs';

const shared = serverAndBrowser();

// The window as the native side lays it out for a bubble scale on a
// 1920 × 1080 monitor with the default character size.
function windowFor(scale) {
  const width = Math.max(defaultInit.sprite_w, Math.round(layout.bubble_max_w * scale));
  const height = Math.round(layout.headroom * scale) + defaultInit.sprite_h;
  return {
    viewport: { width, height },
    init: { ...defaultInit, headroom: layout.headroom * scale, bubble_max_w: layout.bubble_max_w * scale },
  };
}

async function openPet({ scale, settings = {}, lines = null }) {
  const { viewport, init } = windowFor(scale);
  const page = await openPetPage(shared, {
    viewport,
    initScripts: [fakeHost],
    answers: petAnswers({
      get_settings: { value: { ...defaultSettings, bubble_scale: scale, ...settings } },
      get_init: { value: init },
      get_lines: { value: lines === null ? null : JSON.stringify(lines) },
      list_plugins: { value: [{ pid: 1, url: 'ws://127.0.0.1:1', label: '' }] },
      'plugin:window|outer_size': { value: viewport },
      // Wholly on the monitor, whatever its size.
      'plugin:window|outer_position': { value: { x: 800, y: 600 } },
    }),
  });
  await page.waitForFunction(() => window.__host.open());
  return page;
}

async function dock(page, side) {
  await emit(page, 'pet-test', { cmd: 'edge', side });
  await page.waitForTimeout(50);
}

function hostSends(page, messages) {
  return page.evaluate((list) => list.forEach((message) => window.__host.send(message)), messages);
}

// The shown bubble once its entrance is over: its texts and where it starts.
async function shownBubble(page) {
  await page.waitForFunction(() => {
    const el = document.getElementById('bubble');
    return el.classList.contains('show') && getComputedStyle(el).opacity === '1';
  });
  await page.waitForTimeout(250);
  return page.evaluate(() => {
    const el = document.getElementById('bubble');
    const box = el.getBoundingClientRect();
    return {
      main: el.firstElementChild?.textContent ?? '',
      sub: el.querySelector('.sub')?.textContent ?? '',
      top: box.top,
      bottom: box.bottom,
      innerHeight: window.innerHeight,
    };
  });
}

const scales = [1.0, 1.2, 2.0];
const sides = [null, 'left', 'right'];
const where = (side) => (side ? `docked ${side}` : 'undocked');

// Her line above the report: the longest of the built-in success lines, so
// that the bubble is as tall as a success report gets.
const doneLine = { done: [{ t: '报告主人，任务已经完成！', face: '比耶' }] };

// Realistic titles, with where they show whole: everywhere (every scale,
// docked or not); undocked (docked, the span beside the screen's edge is
// narrower); or only where there is room (a long Chinese sentence, a full
// English one). Elsewhere
// they are shortened at their end. The bubble's widest box leaves room for
// its shadow inside the window.
const realisticTitles = [
  { title: '修复登录页的验证码刷新问题', whole: 'everywhere' }, // 13
  { title: '为订单导出功能增加按月份筛选的选项', whole: 'everywhere' }, // 17
  { title: '排查夜间定时任务偶发超时的原因并增加告警', whole: 'undocked' }, // 20
  { title: '重构支付模块的重试逻辑，补充单元测试并更新部署文档', whole: 'undocked' }, // 25
  { title: '排查夜间定时任务偶发超时的原因，并在监控面板上增加告警规则，同时补充回滚步骤说明', whole: 'where there is room' }, // 40
  { title: 'Fix flaky login test', whole: 'everywhere' }, // 20
  { title: 'Fix flaky integration test in the CI pipeline', whole: 'undocked' }, // 45
  { title: 'Refactor the payment service to support multi-currency settlement and retries', whole: 'where there is room' }, // 78
  { title: '修复 payment-service 的 retry 逻辑', whole: 'undocked' }, // 30
  { title: '给 OrderExporter 增加 CSV 和 XLSX 导出格式', whole: 'undocked' }, // 36
  { title: '给 OrderExporter 增加 CSV 和 XLSX 两种导出格式，并更新 README 里的用法说明', whole: 'where there is room' }, // 57
];

describe('realistic host titles', () => {
  for (const scale of scales) {
    for (const side of sides) {
      test(`at bubble scale ${scale}, ${where(side)}`, async () => {
        const page = await openPet({ scale, lines: doneLine });
        for (const { title, whole } of realisticTitles) {
          // A new announcement each, not one merged report.
          await emit(page, 'pet-test', { cmd: 'reset' });
          if (side) await dock(page, side);
          await hostSends(page, [{ type: 'task-complete', title, label: 'VREK', outcome: 'success' }]);
          const bubble = await shownBubble(page);
          assert.ok(bubble.top >= 0, `${title}: the bubble starts at ${bubble.top}`);
          assert.equal(bubble.main, doneLine.done[0].t, 'her line whole');
          if (whole === 'everywhere' || (whole === 'undocked' && !side)) {
            assert.equal(bubble.sub, `[VREK] 「${title}」完成`, 'the whole report');
            continue;
          }
          if (bubble.sub === `[VREK] 「${title}」完成`) continue;
          const [, kept] = bubble.sub.match(/^\[VREK\] 「(.*)…」完成$/) ?? [];
          assert.ok(kept && title.startsWith(kept), `${bubble.sub}: its start, shortened at its end`);
          const next = title[kept.length];
          if (/^[ -~]+$/.test(title)) assert.ok(/[ -]/.test(next) || /-$/.test(kept), `${kept}: cut at a word break`);
        }
        assert.deepEqual(page.pageErrors, []);
        await page.close();
      });
    }
  }
});

// The longest texts a host can send (its texts are bounded to 200
// characters), in wide characters and in Latin words.
const longestTexts = ['很长的任务标题'.repeat(29).slice(0, 200), 'integration '.repeat(17).slice(0, 200)];
const longestBubbles = (text) => [
  {
    what: 'an error after ten successes, with a label and a line',
    messages: [
      ...Array.from({ length: 10 }, () => ({ type: 'task-complete', title: text, outcome: 'success' })),
      { type: 'task-complete', title: text, label: text, outcome: 'error' },
    ],
  },
  { what: 'a progress text', working: true, messages: [{ type: 'progress', kind: 'tool', tool: text, text }] },
  { what: 'a failed balance query', messages: [{ type: 'balance-error', reason: text }] },
  { what: 'a balance', messages: [{ type: 'balance', amount: text, currency: text }] },
];

describe('the longest host texts are shortened until the bubble starts inside the window', () => {
  // The tilted and the widest-bordered style too.
  for (const [side, style] of [['left', 'classic'], ['right', 'classic'], ['left', 'note'], ['right', 'pixel']]) {
    for (const [n, text] of longestTexts.entries()) {
      test(`at bubble scale 2.0, docked ${side}, ${style}, ${n === 0 ? 'wide characters' : 'Latin words'}`, async () => {
        const page = await openPet({ scale: 2, settings: { bubble_style: style } });
        await dock(page, side);
        for (const { what, working, messages } of longestBubbles(text)) {
          if (working) {
            await hostSends(page, [{ type: 'working', active: true }]);
            await page.waitForTimeout(1000); // the start of work and her start line
          }
          await hostSends(page, messages);
          if (working) await page.waitForFunction(() => /…/.test(document.getElementById('bubble').textContent));
          const bubble = await shownBubble(page);
          assert.match(bubble.main + bubble.sub, /…/, `${what}: shortened`);
          assert.ok(bubble.top >= 0, `${what}: the bubble starts at ${bubble.top}`);
          if (what.startsWith('a failed')) assert.match(bubble.main, /^余额查询失败：/, 'her words stay whole');
          if (what.startsWith('an error')) assert.match(bubble.sub, /」出错了（另有 10 个完成）$/, 'her words stay whole');
          if (n === 1 && what === 'a progress text') assert.match(bubble.main, /integration…$/, 'cut at a word break');
          if (working) await hostSends(page, [{ type: 'working', active: false }]);
          await emit(page, 'pet-test', { cmd: 'reset' });
          await dock(page, side);
        }
        await screenshot(page, `pet-bubble-longest-docked-${side}-${style}-${n}.png`);
        assert.deepEqual(page.pageErrors, []);
        await page.close();
      });
    }
  }
});

test('a text cut while she is docked is fitted again from the whole text when she leaves the edge', async () => {
  const page = await openPet({ scale: 1.2, lines: doneLine });
  const title = 'Refactor the payment service to support multi-currency settlement and retries';
  await hostSends(page, [{ type: 'task-complete', title, outcome: 'success' }]);
  assert.equal((await shownBubble(page)).sub, `「${title}」完成`);
  await dock(page, 'left');
  const docked = await shownBubble(page);
  assert.match(docked.sub, /…」完成$/);
  assert.ok(docked.top >= 0, `docked, the bubble starts at ${docked.top}`);
  await emit(page, 'pet-test', { cmd: 'edge', side: null });
  await page.waitForTimeout(50);
  assert.equal((await shownBubble(page)).sub, `「${title}」完成`);
  await page.close();
});

// Runs in the page: where each of her characters (outside the isolated host
// texts) is drawn, in reading order.
function herCharacterPositions() {
  const el = document.getElementById('bubble');
  const walker = document.createTreeWalker(el.firstElementChild, NodeFilter.SHOW_TEXT);
  const positions = [];
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    if (node.parentElement.closest('bdi')) continue;
    for (let i = 0; i < node.data.length; i += 1) {
      const range = document.createRange();
      range.setStart(node, i);
      range.setEnd(node, i + 1);
      const box = range.getBoundingClientRect();
      positions.push({ character: node.data[i], x: box.left, y: box.top });
    }
  }
  return positions;
}

describe('bidirectional controls in host texts stay inside them', () => {
  // message(strip): what the host sends, with strip applied to each of its
  // texts; words: her own words in the bubble, in reading order.
  const completion = (title, label) => (strip) => ({ type: 'task-complete', title: strip(title), label: strip(label), outcome: 'error' });
  const cases = [
    { what: 'an unterminated U+202E in the title', message: completion('abc\u202edef', 'probe'), words: '[] 「」出错了', scale: 1.2 },
    { what: 'an unterminated U+202E in the label', message: completion('abcdef', 'pr\u202eobe'), words: '[] 「」出错了', scale: 1.2 },
    { what: 'U+2067 and U+202B', message: completion('abc\u2067d\u202bef', 'probe'), words: '[] 「」出错了', scale: 1.2 },
    {
      what: 'a closing U+202C lost to the shortening',
      message: completion('abc\u202e' + '很长的任务标题'.repeat(40) + '\u202c', 'probe'),
      words: '[] 「」出错了',
      scale: 2,
      side: 'left',
    },
    {
      what: 'an unterminated U+202E in a balance-error reason',
      message: (strip) => ({ type: 'balance-error', reason: strip('网络\u202e超时 abc') }),
      words: '余额查询失败：',
      scale: 1.2,
    },
    {
      what: 'an unterminated U+202E in a currency and an amount',
      message: (strip) => ({ type: 'balance', amount: strip('12\u202e.5'), currency: strip('US\u202eD') }),
      words: '余额  ',
      scale: 1.2,
    },
  ];
  for (const { what, message, words, scale, side } of cases) {
    test(what, async () => {
      const page = await openPet({ scale, settings: { lines: false } });
      if (side) await dock(page, side);
      const plain = (text) => text.replace(/[\u202a-\u202e\u2066-\u2069]/g, '');
      await hostSends(page, [message(plain)]);
      await shownBubble(page);
      const clean = await page.evaluate(herCharacterPositions);
      await hostSends(page, [message((text) => text)]);
      const bubble = await shownBubble(page);
      const probed = await page.evaluate(herCharacterPositions);
      await screenshot(page, `pet-bubble-bidi-${what.replace(/\W+/g, '-')}.png`);
      assert.ok(bubble.top >= 0);
      assert.deepEqual(probed.map((p) => p.character).join(''), words, 'her words, in reading order');
      // Read in order, her characters run left to right on each row.
      for (let i = 1; i < probed.length; i += 1) {
        const [a, b] = [probed[i - 1], probed[i]];
        if (Math.abs(a.y - b.y) < 1) assert.ok(a.x < b.x, `${a.character} before ${b.character}: ${a.x} < ${b.x}`);
        else assert.ok(b.y > a.y, `${b.character} on a later row`);
      }
      if (!side) {
        // The same bubble without the controls draws her words at the same places.
        for (const [i, p] of probed.entries()) {
          assert.ok(Math.abs(p.x - clean[i].x) < 1 && Math.abs(p.y - clean[i].y) < 1, `${p.character} in place`);
        }
      }
      assert.deepEqual(page.pageErrors, []);
      await page.close();
    });
  }
});

describe("a user's outsized line keeps the bubble inside the window", () => {
  const lines = [
    { what: 'a 10,000-character line', t: '很长的台词'.repeat(2000) },
    { what: '10,000 characters of words', t: 'word '.repeat(2000) },
    { what: '5,000 newlines', t: '换\n'.repeat(5000) },
  ];
  for (const scale of [1.2, 2.0]) {
    for (const { what, t } of lines) {
      test(`${what} at bubble scale ${scale}`, async () => {
        const page = await openPet({ scale, lines: { start: [{ t, face: '开心' }] } });
        await emit(page, 'pet-test', { cmd: 'speak', pool: 'start' });
        const bubble = await shownBubble(page);
        assert.ok(bubble.top >= 0, `the bubble starts at ${bubble.top}`);
        assert.ok(bubble.bottom <= bubble.innerHeight, `and ends at ${bubble.bottom}`);
        assert.match(bubble.main, /…$/);
        assert.ok(bubble.main.length > 10, `some of the line shows: ${bubble.main}`);
        assert.deepEqual(page.pageErrors, []);
        await page.close();
      });
    }
  }
});
