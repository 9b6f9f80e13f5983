// A Wayland session of GNOME's compositor for system tests: mutter in its
// headless mode with one virtual monitor and XWayland, on a session bus of
// its own, run as an ordinary user (nobody under root), either this
// machine's mutter or that of a Debian root of another release; a pointer
// moved through its remote-desktop interface; and maximized windows that log
// the clicks they receive, run natively on Wayland or on X11. The pointer
// and those windows are this machine's programs, whichever mutter runs.
import { spawn, execFileSync } from 'node:child_process';
import { chmodSync, existsSync, mkdirSync, mkdtempSync, readdirSync, rmSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { setTimeout as sleep } from 'node:timers/promises';
import { onHost, sessionPlace } from './debian-root.mjs';
import { BUILD, NOBODY, run, track, waitFor } from './lib.mjs';
import { SessionUnavailable } from './session-unavailable.mjs';

// evdev button codes, as the remote-desktop interface takes them.
export const LEFT = 272;
export const RIGHT = 273;
// Relative motion goes in steps of at most this many pixels, as a hand
// moves a mouse.
const STEP = 8;

// Runs a program of `place` (onHost unless given) as the session's user.
function spawnAs(user, program, args, env, place = onHost) {
  const command = place.command(program, args);
  return track(spawn(command.program, command.args, { env: place.env({ ...env, ...user }), stdio: ['pipe', 'pipe', 'pipe'], detached: true }));
}

function collect(child) {
  const output = { text: '' };
  child.stdout.on('data', (d) => (output.text += d));
  child.stderr.on('data', (d) => (output.text += d));
  return output;
}

const ended = (child) => child.exitCode !== null || child.signalCode !== null;

async function stopChild(child) {
  if (ended(child)) return;
  const gone = new Promise((resolveExit) => child.once('exit', resolveExit));
  try {
    process.kill(-child.pid, 'SIGTERM');
  } catch {
    // Gone already.
  }
  await Promise.race([gone, sleep(5000)]);
  if (!ended(child)) {
    try {
      process.kill(-child.pid, 'SIGKILL');
    } catch {
      // Gone already.
    }
  }
}

// XWayland needs the X socket directory as the system keeps it: root's,
// open to all, sticky. A machine where no X server has run may lack it.
function ensureXSocketDirectory() {
  const dir = '/tmp/.X11-unix';
  if (process.getuid() === 0) {
    mkdirSync(dir, { recursive: true });
    chmodSync(dir, 0o1777);
    return;
  }
  if (!existsSync(dir) || (statSync(dir).mode & 0o1777) !== 0o1777) {
    throw new SessionUnavailable(`${dir} is missing or not open to all (mode 1777), and only root may set it up`);
  }
}

// A line-per-command pointer: each call is answered before the next goes.
function startPointer(user, env) {
  const child = spawnAs(user, join(BUILD, 'mutter-pointer'), [], env);
  let stderr = '';
  child.stderr.on('data', (d) => (stderr += d));
  const lines = createInterface({ input: child.stdout });
  const waiting = [];
  let ready;
  const isReady = new Promise((resolveReady, rejectReady) => {
    ready = { resolve: resolveReady, reject: rejectReady };
  });
  lines.on('line', (line) => {
    if (line === 'ready') return ready.resolve();
    waiting.shift()?.(line);
  });
  child.on('exit', () => {
    ready.reject(new Error(`mutter-pointer ended: ${stderr.trim()}`));
    for (const answer of waiting.splice(0)) answer('error mutter-pointer ended');
  });
  const send = async (command) => {
    const answer = await new Promise((resolveAnswer) => {
      waiting.push(resolveAnswer);
      child.stdin.write(`${command}\n`);
    });
    if (answer !== 'ok') throw new Error(`pointer: ${command}: ${answer}`);
  };
  const pointer = {
    child,
    ready: isReady,
    at: null,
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
    press: (button = LEFT) => send(`button ${button} 1`),
    release: (button = LEFT) => send(`button ${button} 0`),
    click: (button = LEFT, count = 1) => send(`click ${button} ${count}`),
    doubleClick: () => send(`click ${LEFT} 2`),
  };
  return pointer;
}

// Starts the session: this machine's mutter, or with `release` (as
// debian-root.mjs's DEBIAN_13) that of its root, made first when missing.
// Resolves to a display handle as startDisplay's (the X display is
// XWayland's) with the session's pointer, the environment a program of the
// session gets, mutter's version, and startClickLog.
export async function startMutterSession({ width = 1920, height = 1080, release } = {}) {
  const place = await sessionPlace(release);
  try {
    return await startIn(place, width, height);
  } catch (error) {
    await place.stop();
    throw error;
  }
}

async function startIn(place, width, height) {
  for (const program of ['mutter', 'Xwayland', 'dbus-daemon']) {
    if (!place.has(program)) throw new SessionUnavailable(`${program} is not installed on ${place.name}`);
  }
  ensureXSocketDirectory();
  // Under /tmp, which a root's programs see at the same path.
  const dir = mkdtempSync(join('/tmp', 'vrek-mutter-'));
  const runtime = join(dir, 'runtime');
  const home = join(dir, 'home');
  mkdirSync(runtime, { mode: 0o700 });
  mkdirSync(home);
  if (process.getuid() === 0) execFileSync('chown', ['-R', `${NOBODY}:${NOBODY}`, dir]);
  const bus = `unix:path=${join(runtime, 'bus')}`;
  // What every program of the session sees; GSettings kept in memory, as
  // nothing of a desktop's own is installed.
  const user = {
    HOME: home,
    XDG_RUNTIME_DIR: runtime,
    DBUS_SESSION_BUS_ADDRESS: bus,
    GSETTINGS_BACKEND: 'memory',
    XDG_SESSION_TYPE: 'wayland',
  };
  const base = { ...process.env };
  for (const key of ['DISPLAY', 'WAYLAND_DISPLAY', 'XAUTHORITY', 'GDK_BACKEND', 'XDG_CACHE_HOME', 'XDG_CONFIG_HOME']) delete base[key];

  const helpers = [];
  const stop = async () => {
    for (const child of helpers.reverse()) await stopChild(child);
    await place.stop();
    rmSync(dir, { recursive: true, force: true });
  };
  try {
    const busDaemon = spawnAs(user, 'dbus-daemon', ['--session', '--nofork', `--address=${bus}`], base, place);
    helpers.push(busDaemon);
    await waitFor(() => existsSync(join(runtime, 'bus')) || ended(busDaemon), { what: 'the session bus' });
    if (ended(busDaemon)) throw new SessionUnavailable('the session bus did not start');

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

    // A maximized window beneath her that logs the presses it gets, run on
    // `backend` ('wayland' or 'x11'); resolves once it fills the screen
    // and the pointer's motion over it is seen.
    const startClickLog = async (backend) => {
      const title = `click-log-${backend}`;
      const child = spawnAs(user, join(BUILD, 'click-log'), [title], { ...env, GDK_BACKEND: backend, NO_AT_BRIDGE: '1' });
      helpers.push(child);
      const logged = { child, title, presses: [], motion: null, size: null, output: '' };
      createInterface({ input: child.stdout }).on('line', (line) => {
        const [kind, ...numbers] = line.split(' ');
        const values = numbers.map(Number);
        if (kind === 'press') logged.presses.push({ button: values[0], x: values[1], y: values[2] });
        else if (kind === 'motion') logged.motion = { x: values[0], y: values[1] };
        else if (kind === 'size') logged.size = { width: values[0], height: values[1] };
      });
      child.stderr.on('data', (d) => (logged.output += d));
      await waitFor(() => logged.size?.width === width || ended(child), { timeout: 60000, what: `the ${backend} click log to fill the screen` });
      if (ended(child)) throw new Error(`click-log on ${backend} ended: ${logged.output}`);
      logged.stop = () => stopChild(child);
      return logged;
    };

    const version = log.text.match(/using mutter ([\d.]+)/)?.[1] ?? 'unknown';
    return { display, env, width, height, pointer, mutterLog: log, version, startClickLog, stop };
  } catch (error) {
    for (const child of helpers.reverse()) await stopChild(child);
    rmSync(dir, { recursive: true, force: true });
    throw error;
  }
}
