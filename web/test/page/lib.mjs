// Shared helpers of the page tests: a static server of dist/ on 127.0.0.1,
// Debian's Chromium through playwright-core with a fresh profile, a fake
// bridge that each test scripts, and a way to emit native events.
import assert from 'node:assert/strict';
import { createReadStream, mkdirSync, mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { after, before } from 'node:test';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { bubbleStyles } from '../../src/settings/page-settings.js';
import { DEFAULT_SETTINGS } from '../../src/shared/settings-record.js';
import { VERSION } from '../project-version.mjs';

export const repoRoot = resolve(fileURLToPath(new URL('../../..', import.meta.url)));
export const distDir = join(repoRoot, 'dist');
export const artifactsDir = join(repoRoot, 'test-artifacts');

// The pet window's sizes at bubble scale 1, as the native layout gives them.
export const contractLayout = JSON.parse(readFileSync(join(repoRoot, 'contracts/bridge.json'), 'utf8')).layout;

const contentTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json; charset=utf-8',
  '.webp': 'image/webp',
  '.webm': 'video/webm',
  '.mp3': 'audio/mpeg',
};

// Serves dist/ as the app's asset table would: "/" is the pet page.
export function startServer(root = distDir) {
  const server = createServer((req, res) => {
    let path;
    try {
      path = decodeURIComponent(new URL(req.url, 'http://host').pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    if (path === '/') path = '/index.html';
    const file = normalize(join(root, path));
    let isFile;
    try {
      isFile = file.startsWith(root + sep) && statSync(file).isFile();
    } catch {
      isFile = false;
    }
    if (!isFile) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'content-type': contentTypes[extname(file)] ?? 'application/octet-stream' });
    createReadStream(file).pipe(res);
  });
  return new Promise((done) => {
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      done({ url: `http://127.0.0.1:${port}`, close: () => new Promise((ok) => server.close(ok)) });
    });
  });
}

export const chromiumArgs = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--autoplay-policy=no-user-gesture-required',
];

// A browser context on a fresh profile; close() also removes the profile.
export async function launchBrowser({ viewport = { width: 216, height: 326 } } = {}) {
  const profile = mkdtempSync(join(tmpdir(), 'vrek-page-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: chromiumArgs,
    viewport,
  });
  return {
    context,
    async close() {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// A server and a browser for all the tests of one file: started before the
// first, closed after the last. Their fields are set once started.
export function serverAndBrowser(browserOptions) {
  const shared = { server: null, browser: null };
  before(async () => {
    shared.server = await startServer();
    shared.browser = await launchBrowser(browserOptions);
  });
  after(async () => {
    await shared.browser?.close();
    await shared.server?.close();
  });
  return shared;
}

// Runs in the page before its scripts. answers[cmd] is {value}, {error} or
// {hold: true} (the call waits until the test calls __bridge.release(cmd, value)).
function fakeBridge(answers) {
  let nextListener = 1;
  const reply = (body) => JSON.stringify(body);
  const bridge = { calls: [], answers, held: [] };
  bridge.release = (cmd, value) => {
    for (const h of bridge.held.filter((x) => x.cmd === cmd)) h.done(value);
    bridge.held = bridge.held.filter((x) => x.cmd !== cmd);
  };
  bridge.callsOf = (cmd) => bridge.calls.filter((c) => c.cmd === cmd).map((c) => c.args);
  window.__bridge = bridge;
  window.__vrekBridge = {
    call(text) {
      const { cmd, args } = JSON.parse(text);
      bridge.calls.push({ cmd, args, at: performance.now() });
      if (cmd === 'plugin:event|listen') return Promise.resolve(reply({ ok: true, value: nextListener++ }));
      const answer = bridge.answers[cmd] ?? {};
      if (answer.hold) {
        return new Promise((done) => bridge.held.push({ cmd, done: (value) => done(reply({ ok: true, value })) }));
      }
      if ('error' in answer) return Promise.resolve(reply({ ok: false, error: answer.error }));
      return Promise.resolve(reply({ ok: true, value: answer.value ?? null }));
    },
  };
}

export const defaultSettings = { ...DEFAULT_SETTINGS };

// The layout of a 1920 × 1080 primary monitor at scale 1 with default settings.
export const defaultInit = {
  ws_url: '',
  version: VERSION,
  debug: true,
  sprite_w: 110,
  sprite_h: 146,
  headroom: 180,
  bubble_max_w: 216,
};

const monitor = {
  name: 'fake-0',
  position: { x: 0, y: 0 },
  size: { width: 1920, height: 1080 },
  workArea: { position: { x: 0, y: 0 }, size: { width: 1920, height: 1040 } },
  scaleFactor: 1,
};

export function petAnswers(overrides = {}) {
  return {
    get_settings: { value: defaultSettings },
    get_init: { value: defaultInit },
    get_lines: { value: null },
    system_idle_ms: { value: 0 },
    list_plugins: { value: [] },
    'plugin:window|scale_factor': { value: 1 },
    'plugin:window|outer_position': { value: { x: 1680, y: 730 } },
    'plugin:window|outer_size': { value: { width: 216, height: 326 } },
    'plugin:window|primary_monitor': { value: monitor },
    'plugin:window|current_monitor': { value: monitor },
    'plugin:window|available_monitors': { value: [monitor] },
    ...overrides,
  };
}

// Runs in the page before its scripts: every page opened starts as a first
// start would, without what earlier pages of the same context stored (a
// docked side, a position); a reload keeps it, as a restart does.
function freshStore() {
  if (sessionStorage.getItem('page-test-opened')) return;
  sessionStorage.setItem('page-test-opened', '1');
  localStorage.clear();
}

// Opens a page of the app with the fake bridge in place before its scripts;
// viewport: the window's inner size, when not the context's.
export async function openPage(
  context,
  baseUrl,
  { path = '/', answers = petAnswers(), initScripts = [], viewport = null } = {},
) {
  const page = await context.newPage();
  if (viewport) await page.setViewportSize(viewport);
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.addInitScript(fakeBridge, answers);
  await page.addInitScript(freshStore);
  for (const script of initScripts) await page.addInitScript(script);
  await page.goto(baseUrl + path);
  page.pageErrors = errors;
  return page;
}

// Opens the pet page in the browser of serverAndBrowser (see openPage for the
// options).
export function openPetPage({ server, browser }, options = {}) {
  return openPage(browser.context, server.url, { ...options, path: '/' });
}

// The settings window's inner size.
export const settingsViewport = { width: 440, height: 900 };

// Opens the settings page for test `t` (see openPage for the options); it is
// closed after the test, which fails if a script of it failed.
export async function openSettingsPage(t, { server, browser }, options = {}) {
  const page = await openPage(browser.context, server.url, { ...options, path: '/settings.html' });
  t.after(async () => {
    await page.close();
    assert.deepEqual(page.pageErrors, [], 'no script errors');
  });
  return page;
}

// Until the settings page shows its style cards, one a style, which it draws
// once it has the stored record.
export function settingsCardsShown(page) {
  return page.waitForFunction((count) => document.querySelectorAll('#styles .card').length === count, bubbleStyles.length);
}

// Delivers a native event as the native side does.
export function emit(page, name, payload = null) {
  return page.evaluate(([n, p]) => window.__vrekEvents.dispatch(n, p), [name, payload]);
}

export function bridgeCalls(page, cmd) {
  return page.evaluate((c) => window.__bridge.callsOf(c), cmd);
}

export function setAnswer(page, cmd, answer) {
  return page.evaluate(([c, a]) => {
    window.__bridge.answers[c] = a;
  }, [cmd, answer]);
}

export async function screenshot(page, name) {
  mkdirSync(artifactsDir, { recursive: true });
  await page.screenshot({ path: join(artifactsDir, name), omitBackground: true });
}

// An init script, run in the page: a host reached through a stand-in
// WebSocket, so that host messages take the page's own road; the test sends
// them with window.__host.send.
export function fakeHost() {
  const sockets = [];
  class FakeSocket {
    constructor(url) {
      this.url = url;
      this.readyState = 0;
      sockets.push(this);
      setTimeout(() => {
        this.readyState = 1;
        this.onopen?.({});
      }, 0);
    }
    send() {}
    close() {
      this.readyState = 3;
      this.onclose?.({});
    }
  }
  window.WebSocket = FakeSocket;
  window.__host = {
    open: () => sockets.some((s) => s.readyState === 1),
    send(message) {
      for (const s of sockets) if (s.readyState === 1) s.onmessage?.({ data: JSON.stringify(message) });
    },
  };
}
