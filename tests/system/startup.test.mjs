// Start-up and end of the real program: the hidden pet window, its page
// running from the embedded assets, and the exit codes.
// side by side: its own display and data homes; it waits on exits and windows with generous limits only.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { usePetFixture } from './fixture.mjs';
import { BUILD, ROOT, findWindows, makeDataHome, run, startPet, waitFor, windowInfo } from './lib.mjs';

const kit = usePetFixture({ host: false });

// The window's icon as the window manager reads it: width, height, then one
// ARGB value a pixel.
function windowIcon(id) {
  const out = run('xprop', ['-id', id, '-notype', '32c', '_NET_WM_ICON'], kit.display.env);
  return out.replace(/^[^=]*=/, '').split(',').map(Number);
}

// The first image of the icon file, decoded by ImageMagick, in that form.
function iconFileImage() {
  const rgba = execFileSync('convert', [join(ROOT, 'icons/icon.ico[0]'), '-depth', '8', 'rgba:-']);
  const argb = [];
  for (let i = 0; i < rgba.length; i += 4)
    argb.push(((rgba[i + 3] << 24) | (rgba[i] << 16) | (rgba[i + 1] << 8) | rgba[i + 2]) >>> 0);
  return [32, 32, ...argb];
}

test('the pet window is created hidden, shown by its own page, with the icon file’s first image as its icon', async () => {
  const data = makeDataHome();
  const pet = startPet(kit.display, { dataHome: data.dir, args: ['--ignored', 'argument'] });
  try {
    // One search a probe: a second one may miss a window that is being mapped.
    const id = await waitFor(() => findWindows(kit.display, 'vrek-Mochito')[0], { what: 'the pet window' });
    assert.ok(id);
    // Only a page script that runs and reaches the native side through the
    // bridge (show_pet) maps the window.
    await waitFor(() => findWindows(kit.display, 'vrek-Mochito', { onlyVisible: true }).length > 0, {
      what: 'the pet page to show its window',
    });
    const [visible] = findWindows(kit.display, 'vrek-Mochito', { onlyVisible: true });
    assert.equal(windowInfo(kit.display, visible).mapState, 'IsViewable');
    assert.deepEqual(windowIcon(visible), iconFileImage());
    assert.equal(pet.exitCode, undefined, pet.stderr);

    // Closing the last window ends the process with code 0.
    run('wmctrl', ['-i', '-c', visible], kit.display.env);
    assert.equal(await pet.waitExit(), 0);
  } finally {
    await pet.kill();
    data.cleanup();
  }
});

test('a Ctrl-C in her terminal ends her with code 0, with no word of her web processes ending', async () => {
  const data = makeDataHome();
  const pet = startPet(kit.display, { dataHome: data.dir });
  try {
    await waitFor(() => findWindows(kit.display, 'vrek-Mochito', { onlyVisible: true }).length > 0, {
      what: 'the pet page to show its window',
    });
    // The terminal sends it to the whole foreground group: the program and
    // the web engine's processes it started.
    process.kill(-pet.child.pid, 'SIGINT');
    assert.equal(await pet.waitExit(), 0, pet.stderr);
    assert.doesNotMatch(pet.stderr, /content process of the .* window|network process ended/);
  } finally {
    await pet.kill();
    data.cleanup();
  }
});

test('a context thread that fails ends the start with 101 and no window', async () => {
  const data = makeDataHome();
  const pet = startPet(kit.display, { dataHome: data.dir, program: join(BUILD, 'vrek-mochito-broken-context') });
  try {
    assert.equal(await pet.waitExit(), 101);
    assert.match(pet.stderr, /generated application context failed during its creation/);
    assert.deepEqual(findWindows(kit.display, 'vrek-Mochito'), []);
  } finally {
    await pet.kill();
    data.cleanup();
  }
});

test('a setup hook without a data directory ends the start with 101, never shown', async () => {
  const pet = startPet(kit.display, { dataHome: undefined, env: { HOME: undefined, XDG_DATA_HOME: undefined } });
  try {
    assert.equal(await pet.waitExit(), 101);
    assert.match(pet.stderr, /^Failed to setup app: error encountered during setup hook: unknown path$/m);
    assert.deepEqual(findWindows(kit.display, 'vrek-Mochito', { onlyVisible: true }), []);
  } finally {
    await pet.kill();
  }
});

// Without a usable display the start fails at once with a message, instead
// of leaving a process that waits for ever: the generous limit tells the two
// apart on a loaded machine too.
for (const [what, env] of [
  ['a display that does not answer', { DISPLAY: ':999' }],
  ['no display at all', { DISPLAY: undefined }],
  ['a Wayland session without an X display', { DISPLAY: undefined, WAYLAND_DISPLAY: 'wayland-0' }],
]) {
  test(`${what} ends the start with 101 and a message, without waiting`, async () => {
    const data = makeDataHome();
    const started = Date.now();
    const pet = startPet(kit.display, { dataHome: data.dir, env });
    try {
      assert.equal(await pet.waitExit(30000), 101);
      console.log(`ended ${Date.now() - started} ms after its start`);
      assert.match(pet.stderr, /^error while running application: failed to open the display/m);
    } finally {
      await pet.kill();
      data.cleanup();
    }
  });
}
