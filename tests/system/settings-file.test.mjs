// settings.json as an ordinary user finds it: one far too large is ignored
// unread, and one she may not write or read is left as it is while her save
// fails in the settings window with the system's text, and the window's
// controls show the settings in force again. The program runs as an
// ordinary user (nobody under root), whom file modes bind.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { chmodSync, mkdirSync, readFileSync, statSync, truncateSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { isDeepStrictEqual } from 'node:util';
import { usePetFixture } from './fixture.mjs';
import { BUILD, SETTINGS_TITLE, asOrdinaryUser, focusWindow, makeDataHome, run, screenshot, shownWindow, stillPicture, waitFor, windowInfo } from './lib.mjs';

// The defaults as the contract writes them, which both sides are held to.
const CONTRACT = JSON.parse(readFileSync(new URL('../../contracts/bridge.json', import.meta.url), 'utf8'));
const DEFAULTS = Object.fromEntries(Object.entries(CONTRACT.settings).map(([key, setting]) => [key, setting.default]));
// Both scales at their bound 2.0 on 1920 × 1080: a window of 360 × 516.
const STORED = { ...DEFAULTS, bubble_ms: 9000, pet_scale: 2.0, bubble_scale: 2.0 };
const STORED_TEXT = JSON.stringify(STORED, null, 2);
// The pet window laid out from the default scales on 1920 × 1080.
const DEFAULT_WINDOW = [216, 326];

const kit = usePetFixture();

// A debug-mode pet, linked to the fake host, started as an ordinary user on
// the data home as the test has prepared it.
function startAsOrdinaryUser(t, data) {
  const user = asOrdinaryUser(data);
  return kit.launch(t, { dataHome: data, program: user.program, args: user.args, env: user.env, settle: false });
}

function modeOf(file) {
  return statSync(file).mode & 0o7777;
}

const pageSettings = () => kit.host.ask({ type: 'debug-settings' }, 'settings');
const trySave = (settings) => kit.host.ask({ type: 'debug-settings', set: settings }, 'settings');

test('a settings file over 64 KiB is ignored unread with one line, and a save replaces it (as an ordinary user)', async (t) => {
  const data = makeDataHome();
  mkdirSync(data.rendezvous, { recursive: true });
  const file = join(data.rendezvous, 'settings.json');
  // A good record at the start of a sparse gigabyte.
  writeFileSync(file, STORED_TEXT);
  truncateSync(file, 2 ** 30);
  const { pet, id } = await startAsOrdinaryUser(t, data);
  try {
    assert.deepEqual(await pageSettings(), DEFAULTS, 'her page reads the defaults');
    const info = windowInfo(kit.display, id);
    assert.deepEqual([info.width, info.height], DEFAULT_WINDOW, 'the window is laid out from the defaults');
    const noted = pet.stderr.split('\n').filter((line) => line.includes('settings.json'));
    assert.deepEqual(noted, [`${file} ignored: it is larger than 64 KiB; the default settings are used`]);
    assert.equal(statSync(file).size, 2 ** 30, 'reading leaves the file as it was');

    const wanted = { ...DEFAULTS, bubble_ms: 8000 };
    assert.deepEqual(await trySave(wanted), wanted, 'the save is taken');
    assert.deepEqual(JSON.parse(readFileSync(file, 'utf8')), wanted);
    assert.deepEqual(await pageSettings(), wanted);
  } finally {
    await pet.kill();
    data.cleanup();
  }
});

// The text of the settings page as the user could copy it, read through
// the clipboard while the status line shows the outcome of a save.
async function settingsPageText(settingsId, accept, what, timeout = 2000) {
  const xdotool = (...args) => run('xdotool', args.map(String), kit.display.env);
  return waitFor(
    () => {
      xdotool('windowfocus', settingsId);
      xdotool('key', 'ctrl+a');
      xdotool('key', 'ctrl+c');
      const text = run(join(BUILD, 'x-clipboard'), [], kit.display.env, true) ?? '';
      return accept(text) && text;
    },
    { timeout, interval: 200, what },
  );
}

// The settings window's picture, once it holds still and differs from
// `before`: her engine may paint a window late in its first seconds.
function settledPicture(settingsId, before) {
  return stillPicture(kit.display, settingsId, { unlike: before, timeout: 10000, what: 'the settings window to show the change' });
}

// Moves the keyboard to the lines check box of the settings page, past her
// size slider, the bubble's and the bubble's duration.
async function focusLinesBox(settingsId) {
  const xdotool = (...args) => run('xdotool', args.map(String), kit.display.env);
  await focusWindow(kit.display, settingsId);
  for (let i = 0; i < 4; i += 1) xdotool('key', 'Tab');
}

// The first and last rows in which two pictures of the same size differ in
// their first `columns` columns, or null when they are the same there.
function differingRows(a, b, width, columns) {
  const row = width * 3;
  let first = null;
  let last = null;
  for (let y = 0; y * row < a.length; y += 1) {
    const start = y * row;
    if (a.subarray(start, start + columns * 3).equals(b.subarray(start, start + columns * 3))) continue;
    first ??= y;
    last = y;
  }
  return first === null ? null : [first, last];
}

// The rows at the foot of the settings window where its status line rides
// while it holds a text and its own place is scrolled out of view (its
// line, the fade above it and the page's foot padding below), and the strip
// at its right edge where the overlay scroll bar shows for a while after a
// scroll.
const STATUS_BAR_ROWS = 80;
const SCROLL_BAR_COLUMNS = 16;

// Toggles the focused check box: the page saves her whole record at once.
function pressSpace(settingsId) {
  run('xdotool', ['windowfocus', settingsId], kit.display.env);
  run('xdotool', ['key', 'space'], kit.display.env);
}

test('a read-only or unreadable settings file is left as it is; her save fails with the system text in the settings window, which shows the settings in force again (as an ordinary user)', async (t) => {
  const data = makeDataHome();
  mkdirSync(data.rendezvous, { recursive: true });
  const file = join(data.rendezvous, 'settings.json');
  writeFileSync(file, STORED_TEXT);
  chmodSync(file, 0o000);
  const { pet, id } = await startAsOrdinaryUser(t, data);
  try {
    // Unreadable: she starts from the defaults, and a save fails.
    const info = windowInfo(kit.display, id);
    assert.deepEqual([info.width, info.height], DEFAULT_WINDOW, 'a file she cannot read gives the defaults');
    assert.deepEqual(await pageSettings(), DEFAULTS);
    assert.deepEqual(await trySave({ ...DEFAULTS, sound: false }), DEFAULTS, 'the save is refused');
    assert.equal(readFileSync(file, 'utf8'), STORED_TEXT);
    assert.equal(modeOf(file), 0o000);

    // Read-only: the settings window shows the failure's text.
    chmodSync(file, 0o444);
    kit.host.send({ type: 'debug-open-settings' });
    const settingsId = await shownWindow(kit.display, SETTINGS_TITLE);
    // Her page has read the record from the file once it shows 9.0 s.
    await settingsPageText(settingsId, (text) => text.includes('9.0 秒'), 'the settings page to show the stored record', 30000);
    await focusLinesBox(settingsId);
    run('xdotool', ['key', 'End'], kit.display.env);
    // Selected all, as the page is when its text is read.
    await settingsPageText(settingsId, (text) => text.includes('9.0 秒'), 'the page text before the change');
    const geometry = windowInfo(kit.display, settingsId);
    const unsaved = await stillPicture(kit.display, settingsId, { what: 'the settings window to hold still' });
    pressSpace(settingsId);
    const failed = await settingsPageText(settingsId, (text) => text.includes('保存失败'), 'the failed save in the status line');
    const shown = await settledPicture(settingsId, unsaved);
    screenshot(kit.display, 'settings-file-read-only-save');
    assert.ok(failed.includes('保存失败：Permission denied (os error 13)'), failed);
    assert.equal(readFileSync(file, 'utf8'), STORED_TEXT, 'the file is untouched');
    assert.equal(modeOf(file), 0o444, 'and keeps its mode');
    assert.deepEqual(await pageSettings(), DEFAULTS, 'her pet heard of no change');
    // The lines box is ticked again, as the file has it: only the status bar
    // differs from the picture before the change.
    const rows = differingRows(unsaved, shown, geometry.width, geometry.width - SCROLL_BAR_COLUMNS);
    assert.ok(rows && rows[0] >= geometry.height - STATUS_BAR_ROWS, `rows ${rows} of ${geometry.height} differ`);
    // The failure stays past the few seconds a passing text has.
    await sleep(4000);
    assert.ok(
      (await settingsPageText(settingsId, (text) => text.includes('保存失败'), 'the failure to stay')).includes('保存失败：Permission denied (os error 13)'),
    );

    // Writable again, with a mode of its own: the same change goes through
    // and the mode stays.
    chmodSync(file, 0o640);
    pressSpace(settingsId);
    await settingsPageText(settingsId, (text) => text.includes('已保存'), 'the saved status');
    // The box was ticked again, so this press unticked it: her record is the
    // stored one without lines, in the program's own form.
    const written = readFileSync(file, 'utf8');
    assert.deepEqual(JSON.parse(written), { ...STORED, lines: false });
    assert.equal(modeOf(file), 0o640);
    const saved = { ...STORED, lines: false };
    await waitFor(async () => isDeepStrictEqual(await pageSettings(), saved), { what: 'her pet to take the saved record' });
  } finally {
    await pet.kill();
    data.cleanup();
  }
});
