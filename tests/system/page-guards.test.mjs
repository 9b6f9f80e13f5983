// The pet's windows behave as an application, not as a browser: drops from
// other programs, a second right click, and reload, history and zoom keys and
// gestures leave her page as it was, in the default compositing mode.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { promisify } from 'node:util';
import { WebSocketServer } from 'ws';
import { setTimeout as sleep } from 'node:timers/promises';
import {
  BUILD,
  findWindows,
  makeDataHome,
  run,
  screenshot,
  startDisplay,
  startPet,
  waitFor,
  windowInfo,
} from './lib.mjs';

const XDND_DROP = join(BUILD, 'xdnd-drop');
const SPRITE = { width: 110, height: 146 };
const SETTINGS_TITLE = 'vrek-mochito 设置';

// A stand-in host on the extra endpoint; in debug mode the pet answers its
// debug requests. Remembers whether the connection it holds was closed.
async function startFakeHost() {
  const server = new WebSocketServer({ port: 0, host: '127.0.0.1' });
  await new Promise((ok) => server.on('listening', ok));
  const host = { server, socket: null, closed: false, url: `ws://127.0.0.1:${server.address().port}` };
  server.on('connection', (socket) => {
    host.socket = socket;
    host.closed = false;
    socket.on('close', () => {
      if (host.socket === socket) host.closed = true;
    });
  });
  host.request = async (message, pick, timeout = 5000) => {
    await waitFor(() => host.socket?.readyState === 1, { timeout: 20000, what: 'the pet to connect' });
    const socket = host.socket;
    const answer = new Promise((ok, fail) => {
      const timer = setTimeout(() => fail(new Error(`no answer to ${message.type}`)), timeout);
      const listen = (data) => {
        const reply = JSON.parse(String(data));
        if (reply.type === 'debug-info' && pick(reply)) {
          clearTimeout(timer);
          socket.off('message', listen);
          ok(pick(reply));
        }
      };
      socket.on('message', listen);
    });
    socket.send(JSON.stringify(message));
    return answer;
  };
  host.layout = () => host.request({ type: 'debug-layout' }, (reply) => reply.layout);
  host.layoutWhen = (accept, what) =>
    waitFor(async () => accept(await host.layout()), { timeout: 5000, interval: 200, what });
  return host;
}

let display;
let dataHome;
let host;

before(async () => {
  display = await startDisplay({ width: 1920, height: 1080 });
  dataHome = makeDataHome();
  host = await startFakeHost();
});

after(async () => {
  host?.server.close();
  await display?.stop();
  dataHome?.cleanup();
});

async function launch(t, home = dataHome) {
  host.socket = null;
  const pet = startPet(display, {
    dataHome: home.dir,
    env: { VREK_PET_DEBUG: '1', VREK_PET_WS_URL: host.url },
  });
  t.after(() => pet.kill());
  const id = await waitFor(() => findWindows(display, 'vrek-Mochito', { onlyVisible: true })[0], {
    timeout: 30000,
    what: 'the pet window to be shown',
  });
  // The page reports her solid area shortly after the first layout.
  await sleep(1500);
  const start = await host.layout();
  const socket = host.socket;
  return { pet, id, start, socket };
}

function spriteCentre(id) {
  const win = windowInfo(display, id);
  return { x: Math.round(win.x + win.width / 2), y: Math.round(win.y + win.height - SPRITE.height / 2) };
}

function xdotool(...args) {
  return run('xdotool', args.map(String), display.env);
}

// She is on the page she started with, on the same host connection, and the
// page still answers.
async function assertUndisturbed(session, what) {
  const now = await host.layout();
  assert.equal(host.socket, session.socket, `${what}: the host connection is the one she opened`);
  assert.equal(host.closed, false, `${what}: the host connection stays open`);
  assert.equal(now.timeOrigin, session.start.timeOrigin, `${what}: her page was not loaded again`);
  assert.equal(now.innerW, session.start.innerW, `${what}: her page is not zoomed`);
  return now;
}

async function openSettings() {
  await host.request({ type: 'debug-open-settings' }, (reply) => 'url' in reply || 'error' in reply);
  const id = await waitFor(() => findWindows(display, SETTINGS_TITLE, { onlyVisible: true })[0], {
    what: 'the settings window',
  });
  await sleep(1000);
  return id;
}

// Mapped override-redirect windows: popup menus of any toolkit are such.
function viewablePopups() {
  const tree = run('xwininfo', ['-root', '-children'], display.env);
  const ids = [...tree.matchAll(/^\s+(0x[0-9a-f]+)\s/gm)].map((m) => m[1]);
  return ids.filter((id) => {
    const info = run('xwininfo', ['-id', id], display.env, true) ?? '';
    return /Map State:\s+IsViewable/.test(info) && /Override Redirect State:\s+yes/.test(info);
  });
}

test('a link, a file or a text dropped onto her leaves her on her page and connected', async (t) => {
  const session = await launch(t);
  const file = join(dataHome.dir, 'dropped-note.txt');
  writeFileSync(file, 'a note from another program\n');
  const drops = [
    ['uri', 'https://example.com/'],
    ['uri', `file://${file}`],
    ['text', 'some text from another program'],
  ];
  for (const [kind, payload] of drops) {
    const at = spriteCentre(session.id);
    const { stdout } = await promisify(execFile)(XDND_DROP, [session.id, at.x, at.y, kind, payload], {
      env: display.env,
    });
    t.diagnostic(`${kind} ${payload}: ${stdout.trim().replace(/\n/g, ', ')}`);
    await sleep(2000);
    await assertUndisturbed(session, `after dropping ${kind} ${payload}`);
  }
  screenshot(display, 'page-guards-after-drops');
});

test('a second right click on her keeps her own menu and shows no engine menu', async (t) => {
  const session = await launch(t);
  const before = new Set(viewablePopups());
  const newPopups = () => viewablePopups().filter((id) => !before.has(id));
  const at = spriteCentre(session.id);
  xdotool('mousemove', at.x, at.y);
  await sleep(300);
  xdotool('click', 3);
  await host.layoutWhen((layout) => layout.menuOpen, 'the first right click to open her menu');
  // Her menu opens at the pointer, so this click lands on it.
  xdotool('click', 3);
  await sleep(1000);
  screenshot(display, 'page-guards-second-right-click');
  assert.deepEqual(newPopups(), [], 'no popup menu is shown');
  const layout = await assertUndisturbed(session, 'after two right clicks');
  assert.equal(layout.menuOpen, true, 'her menu stays open');
  // A right click on a part of her the menu leaves free moves her menu there.
  xdotool('mousemove', at.x - SPRITE.width / 2 + 10, at.y - SPRITE.height / 2 + 10);
  await sleep(300);
  xdotool('click', 3);
  await sleep(1000);
  assert.deepEqual(newPopups(), [], 'no popup menu is shown');
  assert.equal((await host.layout()).menuOpen, true, 'her menu is open again');
  // The next press reaches her page: a click closes her menu.
  xdotool('click', 1);
  await host.layoutWhen((layout) => !layout.menuOpen, 'a click after the right clicks to close her menu');
});

test('a right click in the settings window opens no menu', async (t) => {
  await launch(t);
  const id = await openSettings();
  const before = new Set(viewablePopups());
  const win = windowInfo(display, id);
  xdotool('mousemove', win.x + Math.round(win.width / 2), win.y + 12);
  await sleep(300);
  xdotool('click', 3);
  await sleep(1000);
  screenshot(display, 'page-guards-settings-right-click');
  assert.deepEqual(viewablePopups().filter((p) => !before.has(p)), [], 'no popup menu is shown');
});

test('typing in the settings page works, its fields keep their editing menu, its page keys do nothing', async (t) => {
  // The settings typed here stay out of the other tests.
  const home = makeDataHome();
  t.after(() => home.cleanup());
  await launch(t, home);
  const id = await openSettings();
  xdotool('windowfocus', id);
  await sleep(300);
  const settings = () => host.request({ type: 'debug-settings' }, (reply) => reply.settings);
  const settled = (what, accept) =>
    waitFor(async () => accept(await settings()), { timeout: 5000, interval: 300, what });
  const started = await settings();
  // The first field is her size slider; arrows move it, Alt+arrows would go back or forward.
  xdotool('key', 'Tab');
  xdotool('key', 'alt+Left');
  await sleep(500);
  xdotool('key', 'Right');
  await settled('the slider to move one step', (s) => Math.abs(s.pet_scale - started.pet_scale - 0.05) < 1e-6);
  // On to the threshold field past the two other sliders and the three check boxes.
  for (let i = 0; i < 6; i += 1) xdotool('key', 'Tab');
  xdotool('key', 'ctrl+a');
  xdotool('type', '42');
  xdotool('key', 'F5');
  xdotool('key', 'Tab');
  await settled('the typed threshold to be saved', (s) => s.balance_threshold === 42);
  // Back in the field, the menu key shows the field's editing menu (and nothing else).
  xdotool('key', 'shift+Tab');
  await sleep(300);
  const before = new Set(viewablePopups());
  xdotool('key', 'Menu');
  await waitFor(() => viewablePopups().some((p) => !before.has(p)), {
    timeout: 5000,
    what: 'the editing menu',
  });
  screenshot(display, 'page-guards-settings-field-menu');
  xdotool('key', 'Escape');
});

test('reload, history and zoom keys and gestures leave her page as it was', async (t) => {
  const session = await launch(t);
  const at = spriteCentre(session.id);
  xdotool('mousemove', at.x, at.y);
  await sleep(300);
  xdotool('click', 1);
  xdotool('windowfocus', session.id);
  await sleep(500);
  const focused = run('xdotool', ['getwindowfocus'], display.env).trim();
  assert.equal(focused, session.id, 'her window has the keyboard');
  const gestures = [
    ['key', 'F5'],
    ['key', 'ctrl+r'],
    ['key', 'ctrl+shift+r'],
    ['key', 'alt+Left'],
    ['key', 'alt+Right'],
    ['key', 'ctrl+plus'],
    ['key', 'ctrl+minus'],
    ['key', 'ctrl+KP_Add'],
    ['click', 8],
    ['click', 9],
  ];
  for (const gesture of gestures) {
    xdotool(...gesture);
    await sleep(700);
    await assertUndisturbed(session, gesture.join(' '));
  }
  xdotool('keydown', 'ctrl');
  xdotool('click', '--repeat', 5, '--delay', 50, 4);
  xdotool('keyup', 'ctrl');
  await sleep(700);
  await assertUndisturbed(session, 'ctrl with the wheel');
  screenshot(display, 'page-guards-after-keys');
});
