// The test panel in Chromium, against a fake bridge that records every
// command; trace entries arrive as native events.
import assert from 'node:assert/strict';
import { createReadStream, existsSync, mkdirSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, normalize, resolve } from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const root = resolve(fileURLToPath(new URL('../../..', import.meta.url)));
const dist = join(root, 'dist');
const artifacts = join(root, 'test-artifacts');

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json; charset=utf-8',
  '.webp': 'image/webp',
  '.webm': 'video/webm',
  '.mp3': 'audio/mpeg',
};

function serveDist() {
  const server = createServer((req, res) => {
    const path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname));
    const file = join(dist, path);
    if (!file.startsWith(dist) || !existsSync(file) || !statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'content-type': TYPES[extname(file)] ?? 'application/octet-stream' });
    createReadStream(file).pipe(res);
  });
  return new Promise((ok) => server.listen(0, '127.0.0.1', () => ok(server)));
}

// Runs in the page before its scripts. answers[cmd] is {value}, {error} or
// {hold: true} (the call waits until the test releases it); with {relay: true}
// the call is also handed to the test's window.__relay, which plays the native
// side between two pages.
function installFakeBridge(answers) {
  let nextListener = 1;
  const reply = (body) => JSON.stringify(body);
  const bridge = { calls: [], answers, held: [] };
  window.__bridge = bridge;
  window.webkit = {
    messageHandlers: {
      vrek: {
        postMessage(text) {
          const { cmd, args } = JSON.parse(text);
          bridge.calls.push({ cmd, args });
          if (bridge.answers[cmd]?.relay) window.__relay(cmd, args);
          if (cmd === 'plugin:event|listen') return Promise.resolve(reply({ ok: true, value: nextListener++ }));
          const answer = bridge.answers[cmd] ?? {};
          if (answer.hold) {
            return new Promise((done) => bridge.held.push({ cmd, done: (value) => done(reply({ ok: true, value })) }));
          }
          if ('error' in answer) return Promise.resolve(reply({ ok: false, error: answer.error }));
          return Promise.resolve(reply({ ok: true, value: answer.value ?? null }));
        },
      },
    },
  };
}

let server;
let browser;
let origin;

before(async () => {
  assert.ok(existsSync(join(dist, 'test.html')), 'dist/ is built (npm run build)');
  server = await serveDist();
  origin = `http://127.0.0.1:${server.address().port}`;
  browser = await chromium.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
});

after(async () => {
  await browser?.close();
  server?.close();
});


async function openPanel(t, { motionList } = {}) {
  const context = await browser.newContext({ viewport: { width: 460, height: 680 } });
  t.after(() => context.close());
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (err) => errors.push(err));
  t.after(() => assert.deepEqual(errors, [], 'no script errors'));
  if (motionList !== undefined) {
    await page.route('**/index.json', (route) =>
      motionList === null ? route.fulfill({ status: 404, body: 'gone' }) : route.fulfill({ contentType: 'application/json', body: JSON.stringify(motionList) }),
    );
  }
  await page.addInitScript(installFakeBridge, {});
  await page.goto(`${origin}/test.html`);
  await page.waitForFunction(() => document.getElementById('actions').childNodes.length > 0);
  const sent = () =>
    page.evaluate(() => window.__bridge.calls.filter((c) => c.cmd === 'pet_test').map((c) => JSON.stringify(c.args.payload)));
  const trace = (entries) =>
    page.evaluate((list) => {
      for (const entry of list) window.__vrekEvents.dispatch('pet-trace', entry);
    }, entries);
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
  mkdirSync(artifacts, { recursive: true });
  await page.screenshot({ path: join(artifacts, 'test-panel.png'), fullPage: true });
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

test('the eleven fixed buttons send their payloads; the progress button trims or falls back', async (t) => {
  const { page, sent } = await openPanel(t);
  const buttons = page.locator('button[data-cmd]');
  assert.equal(await buttons.count(), 11);
  for (let i = 0; i < 11; i += 1) await buttons.nth(i).click();
  await page.locator('#sendProgress').click();
  await page.locator('#progressText').fill('  读取 notes.md  ');
  await page.locator('#sendProgress').click();
  const placeholder = await page.locator('#progressText').getAttribute('placeholder');
  assert.match(placeholder, /^🧑‍💻 正在修改 \S+$/);
  assert.deepEqual(await sent(), [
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

test('the log scrolls, follows its end, stays put when scrolled up and keeps 500 lines', async (t) => {
  const { page, trace } = await openPanel(t);
  const batch = (from, n) => Array.from({ length: n }, (_, i) => ({ t: 0, tool: 'x', text: `n${from + i}`, result: '已显示' }));
  await trace(batch(0, 60));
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

const petAnswers = (() => {
  const monitor = {
    name: 'fake',
    position: { x: 0, y: 0 },
    size: { width: 1920, height: 1080 },
    workArea: { position: { x: 0, y: 0 }, size: { width: 1920, height: 1040 } },
    scaleFactor: 1,
  };
  const value = (v) => ({ value: v });
  return {
    get_settings: value({ bubble_style: 'classic', bubble_ms: 5000, sound: false, pet_scale: 1.35, bubble_scale: 1.2, lines: true, balance_alert: false, balance_threshold: 5 }),
    get_init: value({ ws_url: '', version: '0.3.3', debug: true, sprite_w: 109, sprite_h: 146, headroom: 180, bubble_max_w: 216 }),
    list_plugins: value([]),
    system_idle_ms: value(0),
    'plugin:window|scale_factor': value(1),
    'plugin:window|outer_position': value({ x: 1600, y: 700 }),
    'plugin:window|inner_position': value({ x: 1600, y: 700 }),
    'plugin:window|outer_size': value({ width: 216, height: 326 }),
    'plugin:window|inner_size': value({ width: 216, height: 326 }),
    'plugin:window|current_monitor': value(monitor),
    'plugin:window|primary_monitor': value(monitor),
    pet_trace: { relay: true },
  };
})();

test('end to end: the panel drives the pet page and shows what it traced', async (t) => {
  const context = await browser.newContext({ viewport: { width: 460, height: 680 } });
  t.after(() => context.close());
  const pet = await context.newPage();
  const panel = await context.newPage();
  const errors = [];
  for (const p of [pet, panel]) p.on('pageerror', (err) => errors.push(err));
  // The native relays: pet_test and set_trace reach the pet page as events,
  // pet_trace reaches the panel.
  const events = { pet_test: ['pet-test', 'payload', pet], set_trace: ['trace-enabled', 'on', pet], pet_trace: ['pet-trace', 'entry', panel] };
  const relay = (_source, cmd, args) => {
    const [event, key, target] = events[cmd];
    return target.evaluate(([e, v]) => window.__vrekEvents.dispatch(e, v), [event, args[key]]);
  };
  await pet.exposeBinding('__relay', relay);
  await panel.exposeBinding('__relay', relay);
  await pet.addInitScript(installFakeBridge, petAnswers);
  await pet.goto(`${origin}/index.html`);
  await pet.waitForFunction(() => window.__bridge.calls.some((c) => c.cmd === 'list_plugins'));
  await panel.addInitScript(installFakeBridge, { pet_test: { relay: true }, set_trace: { relay: true } });
  await panel.goto(`${origin}/test.html`);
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
  assert.deepEqual(errors, []);
});
