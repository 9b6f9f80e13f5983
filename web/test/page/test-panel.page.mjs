// The test panel in Chromium, against the shared fake bridge; trace entries
// arrive as native events.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { bridgeCalls, defaultSettings, emit, openPage, openPetPage, petAnswers, screenshot, serverAndBrowser } from './lib.mjs';

const shared = serverAndBrowser({ viewport: { width: 460, height: 680 } });

// Runs in a page after the fake bridge: hands the listed commands also to
// window.__relay, which plays the native side between two pages.
function relayCommands() {
  const relayed = ['pet_test', 'set_trace', 'pet_trace'];
  const bridge = window.__vrekBridge;
  const post = bridge.call.bind(bridge);
  bridge.call = (text) => {
    const { cmd, args } = JSON.parse(text);
    if (relayed.includes(cmd)) window.__relay(cmd, args);
    return post(text);
  };
}

async function openPanel(t, { motionList } = {}) {
  // The list is replaced before the page exists, so the panel's first fetch sees it.
  const route = (r) =>
    motionList === null
      ? r.fulfill({ status: 404, body: 'gone' })
      : r.fulfill({ contentType: 'application/json', body: JSON.stringify(motionList) });
  if (motionList !== undefined) await shared.browser.context.route('**/index.json', route);
  const page = await openPage(shared.browser.context, shared.server.url, { path: '/test.html', answers: {} });
  t.after(async () => {
    await page.close();
    if (motionList !== undefined) await shared.browser.context.unroute('**/index.json', route);
    assert.deepEqual(page.pageErrors, [], 'no script errors');
  });
  await page.waitForFunction(() => document.getElementById('actions').childNodes.length > 0);
  const sent = async () => (await bridgeCalls(page, 'pet_test')).map((a) => JSON.stringify(a.payload));
  const trace = async (entries) => {
    for (const entry of entries) await emit(page, 'pet-trace', entry);
  };
  return { page, sent, trace };
}

test('at load the panel turns trace forwarding on and lists the motion list by pool', async (t) => {
  const { page } = await openPanel(t);
  assert.equal(await page.title(), 'vrek-mochito 测试面板');
  const calls = await page.evaluate(() => window.__bridge.calls.map((c) => [c.cmd, c.args]));
  assert.deepEqual(calls.find((c) => c[0] === 'set_trace'), ['set_trace', { on: true }]);
  assert.deepEqual(calls.find((c) => c[0] === 'plugin:event|listen'), ['plugin:event|listen', { event: 'pet-trace' }]);
  const grid = await page.locator('#actions > *').evaluateAll((nodes) =>
    nodes.map((n) => (n.classList.contains('pool') ? `# ${n.textContent}` : n.innerText.replace(/\n/g, ' | '))),
  );
  assert.deepEqual(grid, [
    '# 工作中', 'typing-intro | → typing-loop', 'typing-loop | 循环',
    '# 随机待机', 'idle-1', 'idle-2', 'idle-3',
    '# 长时间无操作', 'doze', 'phone',
    '# 屏幕边缘', 'edge-lean | 定格末帧',
    '# 播报', 'done', 'low-balance',
  ]);
  await screenshot(page, 'test-panel.png');
});

test('motion buttons send play with loop for loop clips and the mirror box of the click', async (t) => {
  const { page, sent } = await openPanel(t);
  await page.getByRole('button', { name: /^typing-loop/ }).click();
  await page.locator('#mirror').check();
  await page.getByRole('button', { name: /^idle-2/ }).click();
  assert.deepEqual(await sent(), [
    '{"cmd":"play","id":"typing-loop","mirror":false,"loop":true}',
    '{"cmd":"play","id":"idle-2","mirror":true,"loop":false}',
  ]);
});

test('the fixed buttons send their payloads; the progress button trims or falls back', async (t) => {
  const fixedPayloads = [
    '{"cmd":"working","active":true}',
    '{"cmd":"working","active":false}',
    '{"cmd":"complete","outcome":"success"}',
    '{"cmd":"complete","outcome":"error"}',
    '{"cmd":"complete","outcome":"canceled"}',
    '{"cmd":"long-idle","on":true}',
    '{"cmd":"long-idle","on":false}',
    '{"cmd":"edge","side":"left"}',
    '{"cmd":"edge","side":"right"}',
    '{"cmd":"edge","side":null}',
    '{"cmd":"reset"}',
  ];
  const { page, sent } = await openPanel(t);
  const buttons = page.locator('button[data-cmd]');
  assert.equal(await buttons.count(), fixedPayloads.length);
  for (let i = 0; i < fixedPayloads.length; i += 1) await buttons.nth(i).click();
  await page.locator('#sendProgress').click();
  await page.locator('#progressText').fill('  读取 notes.md  ');
  await page.locator('#sendProgress').click();
  const placeholder = await page.locator('#progressText').getAttribute('placeholder');
  assert.match(placeholder, /^🧑‍💻 正在修改 \S+$/);
  assert.deepEqual(await sent(), [
    ...fixedPayloads,
    JSON.stringify({ cmd: 'progress', kind: 'tool', tool: '（手动）', text: placeholder }),
    '{"cmd":"progress","kind":"tool","tool":"（手动）","text":"读取 notes.md"}',
  ]);
  const wide = await page.locator('button.wide').evaluate((el) => el.getBoundingClientRect().width / el.parentElement.getBoundingClientRect().width);
  assert.ok(wide > 0.99, 'the reset button fills its row');
});

test('trace entries become log lines coloured by their exact result text', async (t) => {
  const { page, trace } = await openPanel(t);
  const t0 = new Date(2024, 4, 6, 7, 8, 9).getTime();
  await trace([
    { t: t0, type: 'progress', tool: 'Edit', text: '改 main.js', result: '已显示' },
    { t: t0, type: 'progress', tool: 'Read', text: 'a', result: '被 todo 遮蔽' },
    { t: t0, type: 'progress', tool: 'Bash', text: '<b>raw</b>', result: '任务已结束' },
    { t: t0, type: 'shutdown', tool: '', text: '', result: '无可用连接' },
    { t: t0, type: 'balance', tool: '查询', text: '启动打底', result: '已发往 1 条连接' },
  ]);
  const lines = await page.locator('#log .line').evaluateAll((nodes) =>
    nodes.map((n) => ({
      cls: n.className,
      cells: [...n.children].map((c) => `${c.className}=${c.textContent}`),
      result: getComputedStyle(n.querySelector('.r')).color,
      back: getComputedStyle(n).backgroundColor,
      bold: n.querySelector('b') !== null,
    })),
  );
  assert.deepEqual(lines.map((l) => l.cls), ['line ok', 'line drop', 'line drop', 'line', 'line']);
  assert.deepEqual(lines[0].cells, ['t=07:08:09', 'tool=Edit', 'text=改 main.js', 'r=已显示']);
  assert.equal(lines[2].cells[2], 'text=<b>raw</b>');
  assert.equal(lines[2].bold, false);
  assert.equal(lines[3].cells[1], 'tool=—');
  assert.deepEqual(lines.slice(0, 3).map((l) => l.result), ['rgb(20, 122, 74)', 'rgb(161, 84, 26)', 'rgb(161, 84, 26)']);
  for (const plain of lines.slice(3)) assert.ok(!['rgb(20, 122, 74)', 'rgb(161, 84, 26)'].includes(plain.result));
  assert.equal(lines[1].back, 'rgb(255, 250, 243)');
  await page.locator('#clearLog').click();
  assert.equal(await page.locator('#log .line').count(), 0);
  await trace([{ t: t0, tool: 'x', text: 'after', result: '' }]);
  assert.deepEqual(await page.locator('#log .text').allTextContents(), ['after']);
});

test('bidirectional controls in the host texts of a log line stay inside them', async (t) => {
  const { page, trace } = await openPanel(t);
  const t0 = new Date(2024, 4, 6, 7, 8, 9).getTime();
  const entry = (strip) => ({ t: t0, type: 'progress', tool: strip('Ed\u202eit'), text: strip('\u202e改 main.js'), result: '已显示' });
  const plain = (text) => text.replace(/[\u202a-\u202e\u2066-\u2069]/g, '');
  await trace([entry(plain), entry((text) => text)]);
  // Where each character of the line's own cells (time and result) is drawn.
  const positions = await page.locator('#log .line').evaluateAll((lines) =>
    lines.map((line) =>
      [...line.querySelectorAll('.t, .r')].flatMap((cell) => {
        const node = cell.firstChild;
        return [...node.data].map((character, i) => {
          const range = document.createRange();
          range.setStart(node, i);
          range.setEnd(node, i + 1);
          return { character, x: range.getBoundingClientRect().left - line.getBoundingClientRect().left };
        });
      }),
    ),
  );
  const [clean, probed] = positions;
  assert.equal(probed.map((p) => p.character).join(''), '07:08:09已显示');
  for (const [i, p] of probed.entries()) {
    assert.ok(Math.abs(p.x - clean[i].x) < 1, `${p.character} in place: ${p.x} and ${clean[i].x}`);
    if (i > 0) assert.ok(probed[i - 1].x < p.x, `${probed[i - 1].character} before ${p.character}`);
  }
  // The host's texts read as sent.
  const texts = await page.locator('#log .line').nth(1).locator('.tool, .text').allTextContents();
  assert.deepEqual(texts, ['Ed\u202eit', '\u202e改 main.js']);
});

test('the log scrolls, follows its end, stays put when scrolled up and keeps 500 lines', async (t) => {
  const { page, trace } = await openPanel(t);
  const batch = (from, n) => Array.from({ length: n }, (_, i) => ({ t: 0, tool: 'x', text: `n${from + i}`, result: '已显示' }));
  await trace(batch(0, 60));
  // At the window's own size the page is scrolled to reach the log, which
  // then shows 15 lines or more whole.
  await page.evaluate(() => window.scrollTo(0, document.scrollingElement.scrollHeight));
  const view = await page.evaluate(() => {
    const log = document.getElementById('log').getBoundingClientRect();
    const line = document.querySelector('#log .line').getBoundingClientRect().height;
    return { lines: (log.height - 14) / line, inView: log.top >= 0 && log.bottom <= innerHeight };
  });
  assert.ok(view.lines >= 15, `the log shows ${view.lines.toFixed(1)} lines`);
  assert.equal(view.inView, true);
  await screenshot(page, 'test-panel-log.png');
  const state = () => page.locator('#log').evaluate((el) => ({ top: el.scrollTop, end: el.scrollHeight - el.clientHeight }));
  let s = await state();
  assert.ok(s.end > 0, 'the log itself scrolls');
  assert.ok(Math.abs(s.top - s.end) <= 1, 'at the end');
  await page.locator('#log').evaluate((el) => (el.scrollTop = 100));
  await trace(batch(60, 5));
  s = await state();
  assert.equal(s.top, 100);
  await page.locator('#log').evaluate((el) => (el.scrollTop = el.scrollHeight - el.clientHeight - 6));
  await trace(batch(65, 1));
  s = await state();
  assert.ok(Math.abs(s.top - s.end) <= 1, 'follows again within 8 px of the end');
  await trace(batch(66, 440));
  const texts = await page.locator('#log .text').allTextContents();
  assert.equal(texts.length, 500);
  assert.equal(texts[0], 'n6');
  assert.equal(texts.at(-1), 'n505');
});

// Runs in the page: how the panel is laid out, in the terms of its style
// rules: the columns of each grid, where the pool headings and buttons fall,
// the hints and the mirror box, and what scrolls.
function layoutOfPanel() {
  const box = (el) => el.getBoundingClientRect();
  const grid = (el) => {
    const style = getComputedStyle(el);
    const content = box(el).width - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
    const lefts = [...new Set([...el.querySelectorAll(':scope > button:not(.wide)')].map((b) => Math.round(box(b).left)))];
    return {
      columns: style.gridTemplateColumns.split(' ').map(parseFloat),
      gap: [style.columnGap, style.rowGap],
      content,
      buttonColumns: lefts.length,
    };
  };
  const actions = document.getElementById('actions');
  const items = [...actions.children];
  const pools = items
    .map((el, i) => ({ el, i }))
    .filter(({ el }) => el.classList.contains('pool'))
    .map(({ el, i }) => ({
      text: el.textContent,
      spans: Math.abs(box(el).width - grid(actions).content) < 1 && Math.abs(box(el).left - box(actions).left) < 1,
      // Every button before the heading ends above it; the next one starts below it.
      ownRow: items.slice(0, i).every((b) => box(b).bottom <= box(el).top) && (!items[i + 1] || box(items[i + 1]).top >= box(el).bottom),
      size: getComputedStyle(el).fontSize,
    }));
  const hints = [...document.querySelectorAll('.hint')].map((h) => {
    const style = getComputedStyle(h);
    return {
      size: style.fontSize,
      lineHeight: style.lineHeight,
      cut: h.scrollWidth > h.clientWidth || style.textOverflow === 'ellipsis' || style.whiteSpace === 'nowrap',
      lines: Math.round(box(h).height / parseFloat(style.lineHeight)),
    };
  });
  const mirror = document.getElementById('mirror').closest('label');
  const scrollers = [...document.querySelectorAll('body *')]
    .filter((el) => ['auto', 'scroll'].includes(getComputedStyle(el).overflowY) && el.scrollHeight > el.clientHeight)
    .map((el) => el.id || el.className);
  return {
    motions: grid(actions),
    fixed: grid(document.querySelector('button[data-cmd]').parentElement),
    pools,
    hints,
    mirror: {
      label: mirror.className,
      afterGrid: mirror.previousElementSibling === actions && box(mirror).top >= box(actions).bottom,
    },
    scrollers,
    pageScrolls: document.scrollingElement.scrollHeight > innerHeight,
  };
}

test('at 460 × 680 the panel is laid out as its style rules give; each control can be scrolled to', async (t) => {
  const { page, trace } = await openPanel(t);
  await trace(Array.from({ length: 40 }, (_, i) => ({ t: 0, tool: 'Edit', text: `改第 ${i} 行`, result: '已显示' })));
  const layout = await page.evaluate(layoutOfPanel);
  for (const name of ['motions', 'fixed']) {
    const { columns, gap, content, buttonColumns } = layout[name];
    // repeat(auto-fill, minmax(126px, 1fr)): as many columns of 126 px as fit, sharing the rest.
    const fit = Math.floor((content + 7) / (126 + 7));
    assert.equal(columns.length, fit, `${name}: ${columns.join(' ')} in ${content} px`);
    assert.equal(fit, 3);
    for (const width of columns) assert.ok(Math.abs(width - (content - 7 * (fit - 1)) / fit) < 0.5, `${name}: ${columns.join(' ')}`);
    assert.deepEqual(gap, ['7px', '7px'], name);
    assert.equal(buttonColumns, 3, `${name}: its buttons in three columns`);
  }
  assert.deepEqual(layout.pools.map((p) => p.text), ['工作中', '随机待机', '长时间无操作', '屏幕边缘', '播报']);
  for (const pool of layout.pools) assert.deepEqual(pool, { ...pool, spans: true, ownRow: true, size: '11px' }, pool.text);
  // Each hint whole, at 12 px with a line height of 1.55; the first two take
  // more than a line at this width.
  for (const hint of layout.hints) assert.deepEqual(hint, { ...hint, size: '12px', lineHeight: `${12 * 1.55}px`, cut: false });
  assert.ok(layout.hints[0].lines >= 2 && layout.hints[1].lines >= 2, JSON.stringify(layout.hints));
  assert.deepEqual(layout.mirror, { label: 'check', afterGrid: true });
  assert.deepEqual(layout.scrollers, ['log'], 'only the log scrolls inside the page');
  assert.equal(layout.pageScrolls, true, 'the page scrolls as one');

  // Each control, scrolled down to, is in view and not covered; also in the
  // window's least size.
  const unreachable = () =>
    page.evaluate(() =>
      [...document.querySelectorAll('button, input')]
        .filter((el) => {
          el.scrollIntoView({ block: 'nearest' });
          const r = el.getBoundingClientRect();
          const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
          const inside = r.left >= 0 && r.right <= innerWidth;
          return !(inside && (hit === el || el.contains(hit) || [...(el.labels ?? [])].includes(hit)));
        })
        .map((el) => el.id || el.textContent),
    );
  assert.deepEqual(await unreachable(), [], 'controls out of reach at 460 × 680');
  await page.setViewportSize({ width: 400, height: 460 });
  assert.deepEqual(await unreachable(), [], 'controls out of reach at 400 × 460');

  // Wider, the grids take more columns; taller, the log takes the height
  // left and the page no longer scrolls.
  await page.setViewportSize({ width: 720, height: 1700 });
  const wide = await page.evaluate(layoutOfPanel);
  assert.equal(wide.motions.columns.length, Math.floor((wide.motions.content + 7) / 133));
  assert.ok(wide.motions.columns.length > 3);
  assert.equal(wide.pageScrolls, false);
  const log = await page.locator('#log').evaluate((el) => {
    const section = el.closest('section');
    const below = parseFloat(getComputedStyle(section).paddingBottom) + parseFloat(getComputedStyle(section.parentElement).paddingBottom);
    return { bottom: el.getBoundingClientRect().bottom, end: innerHeight - below };
  });
  assert.ok(Math.abs(log.bottom - log.end) < 1, `the log ends at the page's foot: ${JSON.stringify(log)}`);
});

test('an unreadable motion list leaves a note; a new pool shows its own name', async (t) => {
  {
    const { page, sent } = await openPanel(t, { motionList: null });
    assert.equal(await page.locator('#actions').textContent(), '读不到动作库（/动作/index.json）');
    await page.locator('button[data-cmd]').first().click();
    assert.deepEqual(await sent(), ['{"cmd":"working","active":true}']);
  }
  const { page } = await openPanel(t, { motionList: [{ id: 'wave', pool: 'greet', role: 'loop' }] });
  assert.deepEqual(await page.locator('#actions .pool').allTextContents(), ['greet']);
  assert.equal(await page.locator('#actions button').innerText(), 'wave\n循环');
});

test('end to end: the panel drives the pet page and shows what it traced', async (t) => {
  // The native relays: pet_test and set_trace reach the pet page as events,
  // pet_trace reaches the panel.
  let pet;
  let panel;
  const events = {
    pet_test: ['pet-test', 'payload', () => pet],
    set_trace: ['trace-enabled', 'on', () => pet],
    pet_trace: ['pet-trace', 'entry', () => panel],
  };
  const relay = (_source, cmd, args) => {
    const [event, key, target] = events[cmd];
    return target() ? emit(target(), event, args[key]) : undefined;
  };
  await shared.browser.context.exposeBinding('__relay', relay);
  pet = await openPetPage(shared, { answers: petAnswers({ get_settings: { value: { ...defaultSettings, sound: false, balance_alert: false } } }), initScripts: [relayCommands] });
  t.after(() => pet.close());
  await pet.waitForFunction(() => window.__bridge.calls.some((c) => c.cmd === 'list_plugins'));
  panel = await openPage(shared.browser.context, shared.server.url, { path: '/test.html', answers: {}, initScripts: [relayCommands] });
  t.after(() => panel.close());
  await panel.waitForFunction(() => window.__bridge.calls.some((c) => c.cmd === 'set_trace'));

  await panel.getByRole('button', { name: '▶ 任务开始' }).click();
  await panel.locator('#progressText').fill('读取 notes.md');
  await panel.locator('#sendProgress').click();
  await panel.waitForSelector('#log .line');
  const first = await panel.locator('#log .line').first().evaluate((n) => [...n.children].map((c) => c.textContent));
  assert.equal(first[1], '（手动）');
  assert.equal(first[2], '读取 notes.md');
  assert.ok(first[3] !== '', 'the pet said what became of it');

  await panel.getByRole('button', { name: '↺ 复位到平常' }).click();
  await pet.waitForFunction(() => window.__bridge.calls.filter((c) => c.cmd === 'set_working' && c.args.active === false).length > 0);
  assert.deepEqual([...pet.pageErrors, ...panel.pageErrors], []);
});
