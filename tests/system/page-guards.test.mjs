// The pet's windows behave as an application, not as a browser: drops from
// other programs, a second right click, and reload, history and zoom keys and
// gestures leave her page as it was, in the default compositing mode.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { promisify } from 'node:util';
import { setTimeout as sleep } from 'node:timers/promises';
import { usePetFixture } from './fixture.mjs';
import { BUILD, SETTINGS_TITLE, focusWindow, run, screenshot, shownWindow, stillPicture, waitFor, windowInfo } from './lib.mjs';

const XDND_DROP = join(BUILD, 'xdnd-drop');
const SPRITE = { width: 110, height: 146 };
// What these tests show is that nothing happens, so after each drop, click
// or key they give a reload, a popup or a zoom a fixed time to show.

const kit = usePetFixture({ display: { width: 1920, height: 1080 } });

// The page of a pet started for test t as she first settled, with the host
// connection she opened. By default the pets share one data home.
async function launch(t, home = kit.dataHome) {
  const { pet, id } = await kit.launch(t, { dataHome: home });
  const start = await kit.host.layout();
  return { pet, id, start, socket: kit.host.socket };
}

function spriteCentre(id) {
  const win = windowInfo(kit.display, id);
  return { x: Math.round(win.x + win.width / 2), y: Math.round(win.y + win.height - SPRITE.height / 2) };
}

function xdotool(...args) {
  return run('xdotool', args.map(String), kit.display.env);
}

// She is on the page she started with, on the same host connection, and the
// page still answers.
async function assertUndisturbed(session, what) {
  const now = await kit.host.layout();
  assert.equal(kit.host.socket, session.socket, `${what}: the host connection is the one she opened`);
  assert.equal(kit.host.closed, false, `${what}: the host connection stays open`);
  assert.equal(now.timeOrigin, session.start.timeOrigin, `${what}: her page was not loaded again`);
  assert.equal(now.innerW, session.start.innerW, `${what}: her page is not zoomed`);
  return now;
}

// The settings window, once its page has painted.
async function openSettings() {
  await kit.host.ask({ type: 'debug-open-settings' }, (reply) => 'url' in reply || 'error' in reply);
  const id = await shownWindow(kit.display, SETTINGS_TITLE);
  await stillPicture(kit.display, id, { what: 'the settings page to be painted' });
  return id;
}

// Mapped override-redirect windows: popup menus of any toolkit are such.
function viewablePopups() {
  const tree = run('xwininfo', ['-root', '-children'], kit.display.env);
  const ids = [...tree.matchAll(/^\s+(0x[0-9a-f]+)\s/gm)].map((m) => m[1]);
  return ids.filter((id) => {
    const info = run('xwininfo', ['-id', id], kit.display.env, true) ?? '';
    return /Map State:\s+IsViewable/.test(info) && /Override Redirect State:\s+yes/.test(info);
  });
}

test('a link, a file or a text dropped onto her leaves her on her page and connected', async (t) => {
  const session = await launch(t);
  const file = join(kit.dataHome.dir, 'dropped-note.txt');
  writeFileSync(file, 'a note from another program\n');
  const drops = [
    ['uri', 'https://example.com/'],
    ['uri', `file://${file}`],
    ['text', 'some text from another program'],
  ];
  for (const [kind, payload] of drops) {
    const at = spriteCentre(session.id);
    const { stdout } = await promisify(execFile)(XDND_DROP, [session.id, at.x, at.y, kind, payload], {
      env: kit.display.env,
    });
    t.diagnostic(`${kind} ${payload}: ${stdout.trim().replace(/\n/g, ', ')}`);
    await sleep(2000);

    await assertUndisturbed(session, `after dropping ${kind} ${payload}`);
  }
  screenshot(kit.display, 'page-guards-after-drops');
});

test('a second right click on her keeps her own menu and shows no engine menu', async (t) => {
  const session = await launch(t);
  const before = new Set(viewablePopups());
  const newPopups = () => viewablePopups().filter((id) => !before.has(id));
  const at = spriteCentre(session.id);
  xdotool('mousemove', at.x, at.y);
  await kit.host.pointerAt(at.x, at.y, { solid: true });
  xdotool('click', 3);
  await kit.host.layoutWhen((layout) => layout.menuOpen, 'the first right click to open her menu');
  // Her menu opens at the pointer, so this click lands on it.
  xdotool('click', 3);
  await sleep(1000);
  screenshot(kit.display, 'page-guards-second-right-click');
  assert.deepEqual(newPopups(), [], 'no popup menu is shown');
  const layout = await assertUndisturbed(session, 'after two right clicks');
  assert.equal(layout.menuOpen, true, 'her menu stays open');
  // A right click on a part of her the menu leaves free moves her menu there.
  xdotool('mousemove', at.x - SPRITE.width / 2 + 10, at.y - SPRITE.height / 2 + 10);
  await sleep(300);
  xdotool('click', 3);
  await sleep(1000);
  assert.deepEqual(newPopups(), [], 'no popup menu is shown');
  assert.equal((await kit.host.layout()).menuOpen, true, 'her menu is open again');
  // The next press reaches her page: a click closes her menu.
  xdotool('click', 1);
  await kit.host.layoutWhen((layout) => !layout.menuOpen, 'a click after the right clicks to close her menu');
});

test('a right click in the settings window opens no menu', async (t) => {
  await launch(t);
  const id = await openSettings();
  const before = new Set(viewablePopups());
  const win = windowInfo(kit.display, id);
  xdotool('mousemove', win.x + Math.round(win.width / 2), win.y + 12);
  await sleep(300);
  xdotool('click', 3);
  await sleep(1000);
  screenshot(kit.display, 'page-guards-settings-right-click');
  assert.deepEqual(viewablePopups().filter((p) => !before.has(p)), [], 'no popup menu is shown');
});

test('typing in the settings page works, its fields keep their editing menu, its page keys do nothing', async (t) => {
  // The settings typed here stay out of the other tests.
  await launch(t, kit.makeDataHome(t));
  const id = await openSettings();
  await focusWindow(kit.display, id);
  const settings = () => kit.host.settings();
  const settled = (what, accept) =>
    waitFor(async () => accept(await settings()), { timeout: 10000, interval: 300, what });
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
  screenshot(kit.display, 'page-guards-settings-field-menu');
  xdotool('key', 'Escape');
});

test('reload, history and zoom keys and gestures leave her page as it was', async (t) => {
  const session = await launch(t);
  const at = spriteCentre(session.id);
  xdotool('mousemove', at.x, at.y);
  await kit.host.pointerAt(at.x, at.y, { solid: true });
  xdotool('click', 1);
  await focusWindow(kit.display, session.id);
  const focused = run('xdotool', ['getwindowfocus'], kit.display.env).trim();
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
  screenshot(kit.display, 'page-guards-after-keys');
});
