// A Wayland session of GNOME's compositor for system tests: mutter in its
// headless mode with one virtual monitor and XWayland, on a session bus of
// its own, run as an ordinary user (nobody under root), either this
// machine's mutter or that of a Debian root of another release; a pointer
// moved through its remote-desktop interface; and maximized windows that log
// the clicks they receive, run natively on Wayland or on X11. The pointer
// and those windows are this machine's programs, whichever mutter runs.
import { existsSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { run, waitFor } from './lib.mjs';
import { clickLogStarter, collect, ended, spawnAs, startLinePointer, startSession } from './session-parts.mjs';
import { SessionUnavailable } from './session-unavailable.mjs';

// Relative motion goes in steps of at most this many pixels, as a hand
// moves a mouse.
const STEP = 8;

// mutter's pointer, moved in relative steps: each call is answered before
// the next goes.
function startPointer(user, env) {
  const pointer = startLinePointer(user, env, 'mutter-pointer');
  const { send } = pointer;
  return Object.assign(pointer, {
    // Moves to (x, y) in small relative steps; the compositor keeps the
    // pointer on the screen, so only points on it are reached exactly.
    async moveTo(x, y) {
      while (pointer.at.x !== x || pointer.at.y !== y) {
        const dx = Math.max(-STEP, Math.min(STEP, x - pointer.at.x));
        const dy = Math.max(-STEP, Math.min(STEP, y - pointer.at.y));
        await send(`move ${dx} ${dy}`);
        pointer.at = { x: pointer.at.x + dx, y: pointer.at.y + dy };
      }
    },
    // To the screen's top-left corner, where the compositor stops it, from
    // wherever it started.
    async home() {
      await send(`move ${-100000} ${-100000}`);
      pointer.at = { x: 0, y: 0 };
    },
  });
}

// Starts the session: this machine's mutter, or with `release` (as
// debian-root.mjs's DEBIAN_13) that of its root, made first when missing.
// Resolves to a display handle as startDisplay's (the X display is
// XWayland's) with the session's pointer, the environment a program of the
// session gets, mutter's version, and startClickLog.
export function startMutterSession({ width = 1920, height = 1080, release } = {}) {
  // GSettings kept in memory, as nothing of a desktop's own is installed.
  const ground = { release, programs: ['mutter', 'Xwayland', 'dbus-daemon'], prefix: 'vrek-mutter-', user: { GSETTINGS_BACKEND: 'memory' } };
  return startSession(ground, (session) => startMutter(session, width, height));
}

async function startMutter({ place, runtime, user, base, helpers, stop }, width, height) {
  const mutter = spawnAs(user, 'mutter', ['--headless', '--wayland', '--virtual-monitor', `${width}x${height}`], base, place);
  helpers.push(mutter);
  const log = collect(mutter);
  // The Wayland socket, XWayland's cookie, and the display it names.
  let display = null;
  let authFile = null;
  await waitFor(
    () => {
      if (ended(mutter)) return true;
      if (!existsSync(join(runtime, 'wayland-0'))) return false;
      const cookie = readdirSync(runtime).find((name) => name.startsWith('.mutter-Xwaylandauth.'));
      display = log.text.match(/Using public X11 display (:\d+)/)?.[1] ?? null;
      authFile = cookie ? join(runtime, cookie) : null;
      return display !== null && authFile !== null;
    },
    { timeout: 60000, what: 'mutter to offer Wayland and XWayland' },
  ).catch(() => {});
  if (ended(mutter) || !display) throw new SessionUnavailable(`mutter did not start: ${log.text.trim().slice(-2000)}`);

  const env = { ...base, ...user, WAYLAND_DISPLAY: 'wayland-0', DISPLAY: display, XAUTHORITY: authFile };
  await waitFor(() => run('xdpyinfo', [], env, true) !== null, { timeout: 60000, what: 'XWayland answering' });
  const pointer = startPointer(user, env);
  helpers.push(pointer.child);
  await pointer.ready;
  await pointer.home();

  const startClickLog = clickLogStarter({ user, env, width, helpers });

  const version = log.text.match(/using mutter ([\d.]+)/)?.[1] ?? 'unknown';
  return { display, env, width, height, pointer, mutterLog: log, version, startClickLog, stop };
}
