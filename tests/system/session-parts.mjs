// What the Wayland sessions of the system tests share, whichever compositor
// runs: their start-up up to the compositor; their programs run as the
// session's user, stopped together; a line-per-command pointer tool; and
// maximized windows beneath her that log the clicks they receive, run
// natively on Wayland or on X11.
import { execFileSync, spawn } from 'node:child_process';
import { chmodSync, existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { setTimeout as sleep } from 'node:timers/promises';
import { onHost, sessionPlace } from './debian-root.mjs';
import { BUILD, NOBODY, track, waitFor } from './lib.mjs';
import { SessionUnavailable } from './session-unavailable.mjs';

// evdev button codes, as the pointer tools take them.
export const LEFT = 272;
export const RIGHT = 273;

// Runs a program of `place` (onHost unless given) as the session's user.
export function spawnAs(user, program, args, env, place = onHost) {
  const command = place.command(program, args);
  return track(spawn(command.program, command.args, { env: place.env({ ...env, ...user }), stdio: ['pipe', 'pipe', 'pipe'], detached: true }));
}

export function collect(child) {
  const output = { text: '' };
  child.stdout.on('data', (d) => (output.text += d));
  child.stderr.on('data', (d) => (output.text += d));
  return output;
}

export const ended = (child) => child.exitCode !== null || child.signalCode !== null;

export async function stopChild(child) {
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

// The X display whose lock file names `pid`: KWin and sway take a free
// display themselves and keep its lock.
export function displayLockedBy(pid) {
  for (const name of readdirSync('/tmp')) {
    const number = name.match(/^\.X(\d+)-lock$/)?.[1];
    if (!number) continue;
    try {
      // wlroots ends the number with a NUL byte, which trim keeps.
      if (Number.parseInt(readFileSync(join('/tmp', name), 'utf8').trim(), 10) === pid) return `:${number}`;
    } catch {
      // Gone meanwhile.
    }
  }
  return null;
}

// XWayland needs the X socket directory as the system keeps it: root's,
// open to all, sticky. A machine where no X server has run may lack it.
export function ensureXSocketDirectory() {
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

// Starts a session in the place of `release` (debian-root.mjs's
// sessionPlace) up to its compositor: `programs` checked there; a session
// directory under /tmp (`prefix` its name's start), which a root's programs
// see at the same path, with the runtime and home folders in it, given to
// the session's user (nobody under root) once `prepare(dir, place)` has put
// in it what the compositor needs; and the session bus. `startCompositor`
// gets { place, dir, runtime, user, base, helpers, stop }: `user` what every
// program of the session sees (`user` given here added), `base` this
// process's environment without its own displays, `helpers` the children
// `stop` ends, last first. It resolves to the session's handle; whatever
// fails on the way ends what was started.
export async function startSession({ release, programs, prefix, user: userOwn = {}, prepare = () => {} }, startCompositor) {
  const place = await sessionPlace(release);
  try {
    return await startSessionIn(place, { programs, prefix, userOwn, prepare }, startCompositor);
  } catch (error) {
    await place.stop();
    throw error;
  }
}

async function startSessionIn(place, { programs, prefix, userOwn, prepare }, startCompositor) {
  for (const program of programs) {
    if (!place.has(program)) throw new SessionUnavailable(`${program} is not installed on ${place.name}`);
  }
  ensureXSocketDirectory();
  const dir = mkdtempSync(join('/tmp', prefix));
  const helpers = [];
  try {
    const runtime = join(dir, 'runtime');
    const home = join(dir, 'home');
    mkdirSync(runtime, { mode: 0o700 });
    mkdirSync(home);
    prepare(dir, place);
    if (process.getuid() === 0) execFileSync('chown', ['-R', `${NOBODY}:${NOBODY}`, dir]);
    const bus = `unix:path=${join(runtime, 'bus')}`;
    const user = { HOME: home, XDG_RUNTIME_DIR: runtime, DBUS_SESSION_BUS_ADDRESS: bus, ...userOwn, XDG_SESSION_TYPE: 'wayland' };
    const base = { ...process.env };
    for (const key of ['DISPLAY', 'WAYLAND_DISPLAY', 'XAUTHORITY', 'GDK_BACKEND', 'XDG_CACHE_HOME', 'XDG_CONFIG_HOME']) delete base[key];
    const stop = async () => {
      for (const child of helpers.reverse()) await stopChild(child);
      await place.stop();
      rmSync(dir, { recursive: true, force: true });
    };

    const busDaemon = spawnAs(user, 'dbus-daemon', ['--session', '--nofork', `--address=${bus}`], base, place);
    helpers.push(busDaemon);
    await waitFor(() => existsSync(join(runtime, 'bus')) || ended(busDaemon), { what: 'the session bus' });
    if (ended(busDaemon)) throw new SessionUnavailable('the session bus did not start');

    return await startCompositor({ place, dir, runtime, user, base, helpers, stop });
  } catch (error) {
    for (const child of helpers.reverse()) await stopChild(child);
    rmSync(dir, { recursive: true, force: true });
    throw error;
  }
}

// A pointer tool (of the build unless `program` names a copy; `args` its
// arguments) that prints
// "ready", then answers each command line with "ok" once the compositor has
// taken it: a pointer { child, ready, send, at, press, release, click,
// doubleClick }, send rejecting when the answer is not "ok". Every tool
// takes the same button commands; the motion its tool takes, moveTo and
// home, comes beside (startSteppedPointer for tools of absolute places),
// and keeps `at`.
export function startLinePointer(user, env, tool, program = join(BUILD, tool), args = []) {
  const child = spawnAs(user, program, args, env);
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
    ready.reject(new Error(`${tool} ended: ${stderr.trim()}`));
    for (const answer of waiting.splice(0)) answer(`error ${tool} ended`);
  });
  const send = async (command) => {
    const answer = await new Promise((resolveAnswer) => {
      waiting.push(resolveAnswer);
      child.stdin.write(`${command}\n`);
    });
    if (answer !== 'ok') throw new Error(`pointer: ${command}: ${answer}`);
  };
  return {
    child,
    ready: isReady,
    send,
    at: null,
    press: (button = LEFT) => send(`button ${button} 1`),
    release: (button = LEFT) => send(`button ${button} 0`),
    click: (button = LEFT, count = 1) => send(`click ${button} ${count}`),
    doubleClick: () => send(`click ${LEFT} 2`),
  };
}

// Motion goes in steps of at most this many pixels, as a hand moves a
// mouse, each to an absolute place.
const STEP = 8;

// A line pointer (startLinePointer's arguments) whose tool takes absolute
// places ("moveto x y"): moveTo goes there in a hand's steps, home to the
// screen's corner.
export function startSteppedPointer(user, env, tool, program, args) {
  const pointer = startLinePointer(user, env, tool, program, args);
  const { send } = pointer;
  return Object.assign(pointer, {
    async moveTo(x, y) {
      while (pointer.at.x !== x || pointer.at.y !== y) {
        const next = {
          x: pointer.at.x + Math.max(-STEP, Math.min(STEP, x - pointer.at.x)),
          y: pointer.at.y + Math.max(-STEP, Math.min(STEP, y - pointer.at.y)),
        };
        await send(`moveto ${next.x} ${next.y}`);
        pointer.at = next;
      }
    },
    async home() {
      await send('moveto 0 0');
      pointer.at = { x: 0, y: 0 };
    },
  });
}

// The session's startClickLog: starts a maximized window beneath her that
// logs the presses it gets, run on `backend` ('wayland' or 'x11'), as a
// helper of the session; resolves once it fills the screen.
export function clickLogStarter({ user, env, width, helpers }) {
  return async (backend) => {
    const title = `click-log-${backend}`;
    const child = spawnAs(user, join(BUILD, 'click-log'), [title], { ...env, GDK_BACKEND: backend, NO_AT_BRIDGE: '1' });
    helpers.push(child);
    // motion: where the pointer last moved over it or came over it, in its
    // own coordinates; pointer: the same on the screen.
    const logged = { child, title, presses: [], motion: null, pointer: null, size: null, output: '' };
    createInterface({ input: child.stdout }).on('line', (line) => {
      const [kind, ...numbers] = line.split(' ');
      const values = numbers.map(Number);
      if (kind === 'press') logged.presses.push({ button: values[0], x: values[1], y: values[2] });
      else if (kind === 'motion' || kind === 'enter') {
        logged.motion = { x: values[0], y: values[1] };
        logged.pointer = { x: values[2], y: values[3] };
      } else if (kind === 'size') logged.size = { width: values[0], height: values[1] };
    });
    child.stderr.on('data', (d) => (logged.output += d));
    await waitFor(() => logged.size?.width === width || ended(child), { timeout: 60000, what: `the ${backend} click log to fill the screen` });
    if (ended(child)) throw new Error(`click-log on ${backend} ended: ${logged.output}`);
    logged.stop = () => stopChild(child);
    return logged;
  };
}
