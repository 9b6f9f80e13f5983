// Helpers for system tests: a private X display with a window manager and a
// compositor, the real program with a temporary data directory, and X queries.
import { spawn, execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';

export const ROOT = resolve(new URL('../..', import.meta.url).pathname);
export const BUILD = resolve(ROOT, process.env.VREK_BUILD_DIR ?? 'build');
export const PROGRAM = join(BUILD, 'vrek-mochito');
export const ARTIFACTS = join(ROOT, 'test-artifacts');
export const IDENTIFIER = 'com.vrek.mochito';
// The project's version, written once in package.json.
export const VERSION = JSON.parse(readFileSync(join(ROOT, 'package.json'), 'utf8')).version;

const children = new Set();
process.on('exit', () => {
  for (const child of children) {
    try {
      process.kill(-child.pid, 'SIGKILL');
    } catch {
      // Gone already.
    }
  }
});

export function track(child) {
  children.add(child);
  child.on('exit', () => children.delete(child));
  return child;
}

export async function waitFor(probe, { timeout = 15000, interval = 100, what = 'condition' } = {}) {
  const end = Date.now() + timeout;
  for (;;) {
    const value = await probe();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(interval);
  }
}

function freeDisplayNumber() {
  for (let n = 90 + Math.floor(Math.random() * 50); n < 400; n++) {
    if (!existsSync(`/tmp/.X11-unix/X${n}`) && !existsSync(`/tmp/.X${n}-lock`)) return n;
  }
  throw new Error('no free X display number');
}

// The process that holds display `number`, as its lock file names it.
function lockHolder(number) {
  try {
    return Number(readFileSync(`/tmp/.X${number}-lock`, 'utf8').trim());
  } catch {
    return null;
  }
}

// Starts a server on a free display number. Test files that run side by side
// can pick the same number at once: the server that loses the lock ends, and
// another number is tried.
async function startServer(spawnServer) {
  for (let attempt = 1; ; attempt++) {
    const number = freeDisplayNumber();
    const server = track(spawnServer(`:${number}`));
    const ours = await waitFor(
      () => {
        if (server.exitCode !== null || server.signalCode !== null) return 'lost';
        return lockHolder(number) === server.pid && existsSync(`/tmp/.X11-unix/X${number}`) ? 'ours' : null;
      },
      { what: 'Xvfb' },
    );
    if (ours === 'ours') return { number, server };
    if (attempt === 5) throw new Error(`the X server did not start on :${number}`);
  }
}

// The dummy video driver's X server, for several monitors: Xvfb has a
// single output, and toolkits see one monitor per output.
function dummyServerConfig(width, height) {
  return `Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "AutoEnableDevices" "false"
  Option "AllowMouseOpenFail" "true"
  Option "DontVTSwitch" "true"
EndSection
Section "Device"
  Identifier "card"
  Driver "dummy"
  VideoRam 256000
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0 - 1000.0
  VertRefresh 5.0 - 200.0
EndSection
Section "Screen"
  Identifier "screen"
  Device "card"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual ${width} ${height}
  EndSubSection
EndSection
`;
}

// A tiling window manager's configuration as Debian's i3 package starts a
// new user's: no bar, which would only take room.
const I3_CONFIG = '# i3 config file (v4)\nfont pango:monospace 8\n';

// Starts Xvfb (and, unless told otherwise, openbox and xcompmgr; `wm: 'i3'`
// runs the tiling window manager i3 instead of openbox, `compositor:
// 'picom'` picom instead of xcompmgr). With
// `monitors` ([{ width, height }, ...]) the screen is those monitors side by
// side, top-aligned, the first one primary, on the dummy driver's server.
export async function startDisplay({ width = 1920, height = 1080, wm = true, compositor = true, monitors } = {}) {
  let serverDir;
  let spawnServer;
  if (monitors) {
    width = monitors.reduce((sum, m) => sum + m.width, 0);
    height = Math.max(...monitors.map((m) => m.height));
    serverDir = mkdtempSync(join(tmpdir(), 'vrek-xorg-'));
    // The framebuffer must also hold the driver's start-up mode.
    writeFileSync(join(serverDir, 'xorg.conf'), dummyServerConfig(Math.max(width, 2048), Math.max(height, 1536)));
    spawnServer = (display) =>
      spawn(
        'Xorg',
        [display, '-config', join(serverDir, 'xorg.conf'), '-logfile', join(serverDir, 'Xorg.log'), '-noreset', '-nolisten', 'tcp', '-novtswitch', '-sharevts'],
        { stdio: 'ignore', detached: true },
      );
  } else {
    spawnServer = (display) =>
      spawn('Xvfb', [display, '-screen', '0', `${width}x${height}x24`, '-nolisten', 'tcp', '+extension', 'RANDR'], {
        stdio: 'ignore',
        detached: true,
      });
  }
  const { number, server: xvfb } = await startServer(spawnServer);
  const display = `:${number}`;
  const env = { ...process.env, DISPLAY: display };
  delete env.WAYLAND_DISPLAY;
  await waitFor(() => run('xdpyinfo', [], env, true) !== null, { what: 'X server answering' });
  if (monitors) {
    let x = 0;
    const layout = monitors.map((m) => {
      const spec = `${m.width}x${m.height}+${x}+0`;
      x += m.width;
      return spec;
    });
    run(join(BUILD, 'x-monitors'), layout, env);
  }
  const helpers = [xvfb];
  if (wm) {
    // A window manager that runs names itself on the root window. One that
    // ended on its way up (it does now and then on a loaded machine) is
    // started again.
    let wmCommand = ['openbox', '--sm-disable'];
    if (wm === 'i3') {
      serverDir ??= mkdtempSync(join(tmpdir(), 'vrek-wm-'));
      writeFileSync(join(serverDir, 'i3.conf'), I3_CONFIG);
      wmCommand = ['i3', '-c', join(serverDir, 'i3.conf')];
    }
    const startWm = () => track(spawn(wmCommand[0], wmCommand.slice(1), { env, stdio: 'ignore', detached: true }));
    let wmProcess = startWm();
    await waitFor(
      () => {
        if (/window id #/.test(run('xprop', ['-root', '_NET_SUPPORTING_WM_CHECK'], env, true) ?? '')) return true;
        if (wmProcess.exitCode !== null || wmProcess.signalCode !== null) wmProcess = startWm();
        return false;
      },
      { timeout: 30000, what: 'the window manager' },
    );
    helpers.push(wmProcess);
  }
  if (compositor === 'picom') {
    // Debian's sample configuration, as a user copies it: shadows, and
    // unfocused windows at 80 %. Xvfb has no vsync to wait for.
    serverDir ??= mkdtempSync(join(tmpdir(), 'vrek-wm-'));
    const sample = readFileSync('/usr/share/doc/picom/examples/picom.sample.conf', 'utf8');
    writeFileSync(join(serverDir, 'picom.conf'), sample.replace(/^vsync = true;$/m, 'vsync = false;'));
    helpers.push(track(spawn('picom', ['--config', join(serverDir, 'picom.conf')], { env, stdio: 'ignore', detached: true })));
  } else if (compositor) {
    helpers.push(track(spawn('xcompmgr', [], { env, stdio: 'ignore', detached: true })));
  }
  if (compositor) {
    // The compositor paints the bare desktop grey once it composites; the
    // server alone leaves it black.
    const corner = { x: 0, y: 0, width: 1, height: 1 };
    await waitFor(() => grabRegion({ env }, corner).some((channel) => channel !== 0), {
      timeout: 30000,
      what: 'the compositor to paint the desktop',
    }).catch(() => {});
    await sleep(300);
  }
  return {
    display,
    env,
    width,
    height,
    async stop() {
      const gone = [];
      for (const child of helpers.reverse()) {
        if (child.exitCode !== null || child.signalCode !== null) continue;
        gone.push(new Promise((resolveExit) => child.once('exit', resolveExit)));
        try {
          process.kill(-child.pid, 'SIGTERM');
        } catch {
          // Gone already.
        }
      }
      // The limit's timer keeps no test process alive once they are gone.
      await Promise.race([Promise.all(gone), sleep(5000, undefined, { ref: false })]);
      if (serverDir) rmSync(serverDir, { recursive: true, force: true });
    },
  };
}

// Paints the bare desktop one colour ([r, g, b]) and resolves once the
// screen shows it. The compositor can miss the first root pixmap a display
// is given and keep its grey: the colour is set again until it shows.
export async function paintDesktop(display, colour) {
  const hex = colour.map((channel) => channel.toString(16).padStart(2, '0')).join('');
  const corner = { x: 0, y: 0, width: 1, height: 1 };
  const shown = () => grabRegion(display, corner).equals(Buffer.from(colour));
  await waitFor(
    async () => {
      if (shown()) return true;
      run(join(BUILD, 'x-desktop-colour'), [hex], display.env);
      await sleep(300);
      return shown();
    },
    { what: 'the desktop to take its colour' },
  );
}

export function run(command, args, env = process.env, quiet = false) {
  try {
    return execFileSync(command, args, { env, encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
  } catch (err) {
    if (quiet) return null;
    throw err;
  }
}

// The screen's pixels in a rectangle, as 8-bit RGB rows.
export function grabRegion(display, { x, y, width, height }) {
  return execFileSync('import', ['-window', 'root', '-crop', `${width}x${height}+${x}+${y}`, '-depth', '8', 'rgb:-'], {
    env: display.env,
    maxBuffer: 64 * 1024 * 1024,
    stdio: ['ignore', 'pipe', 'pipe'],
  });
}

// Her sprite's box in window pixels, from her page's layout (the debug host's
// answer): the pixels her sprite may cover, left and top included, right and
// bottom excluded.
export function spriteBox(layout) {
  return {
    left: Math.floor(layout.spriteLeft),
    top: Math.floor(layout.spriteTop),
    right: Math.ceil(layout.spriteLeft + layout.spriteW),
    bottom: Math.ceil(layout.spriteTop + layout.spriteH),
  };
}

// Every pixel the same colour: a window nothing has been painted in yet.
function uniform(picture) {
  for (let i = 3; i < picture.length; i += 3) {
    if (picture[i] !== picture[0] || picture[i + 1] !== picture[1] || picture[i + 2] !== picture[2]) return false;
  }
  return true;
}

// A window's picture once it is painted and holds still (two grabs
// `interval` ms apart are the same) and, with `unlike`, differs from that
// picture: a page that has loaded and painted, or painted a change.
export async function stillPicture(display, id, { unlike, timeout = 20000, interval = 300, what = 'the window to hold still' } = {}) {
  const grab = () => grabRegion(display, windowInfo(display, id));
  let last = grab();
  await waitFor(
    () => {
      const now = grab();
      const still = now.equals(last) && !uniform(now) && !(unlike && now.equals(unlike));
      last = now;
      return still;
    },
    { timeout, interval, what },
  );
  return last;
}

export function makeDataHome() {
  const dir = mkdtempSync(join(tmpdir(), 'vrek-pet-'));
  return {
    dir,
    rendezvous: join(dir, IDENTIFIER),
    cleanup: () => rmSync(dir, { recursive: true, force: true }),
  };
}

// What startPet needs to run the program as an ordinary user, whom file
// modes bind: tests run as root in CI, and no mode refuses root. Under root
// the program runs as nobody, and `data` with everything in it, written by
// the test beforehand, becomes hers; anyone else runs it as herself. She
// gets a home and a runtime directory of her own, and no session bus.
export const NOBODY = 65534;

// A command as an ordinary user runs it: as nobody under root, as it is
// otherwise. The files it needs must be nobody's or open to all.
export function asOrdinaryCommand(program, args = []) {
  if (process.getuid() !== 0) return { program, args };
  return { program: 'setpriv', args: [`--reuid=${NOBODY}`, `--regid=${NOBODY}`, '--clear-groups', '--', program, ...args] };
}

export function asOrdinaryUser(data) {
  const home = join(data.dir, 'home');
  const runtime = join(data.dir, 'runtime');
  mkdirSync(home, { recursive: true });
  mkdirSync(runtime, { recursive: true, mode: 0o700 });
  const env = { HOME: home, XDG_RUNTIME_DIR: runtime, XDG_CACHE_HOME: undefined, XDG_CONFIG_HOME: undefined, DBUS_SESSION_BUS_ADDRESS: undefined };
  if (process.getuid() === 0) execFileSync('chown', ['-R', `${NOBODY}:${NOBODY}`, data.dir]);
  return { ...asOrdinaryCommand(PROGRAM), env };
}

// Starts the program. Resolves to a handle with its output, exit and X queries.
export function startPet(display, { dataHome, env = {}, program = PROGRAM, args = [] } = {}) {
  // The engine's own compositing mode, as users get it; a test of the other
  // mode passes WEBKIT_DISABLE_COMPOSITING_MODE itself.
  const childEnv = { ...display.env, XDG_DATA_HOME: dataHome, WEBKIT_DISABLE_COMPOSITING_MODE: undefined, ...env };
  for (const [key, value] of Object.entries(childEnv)) if (value === undefined) delete childEnv[key];
  const child = track(spawn(program, args, { env: childEnv, stdio: ['ignore', 'pipe', 'pipe'], detached: true }));
  const pet = { child, stdout: '', stderr: '', exitCode: undefined };
  child.stdout.on('data', (d) => (pet.stdout += d));
  child.stderr.on('data', (d) => (pet.stderr += d));
  pet.exited = new Promise((resolveExit) =>
    child.on('exit', (code, signal) => {
      pet.exitCode = code ?? signal;
      resolveExit(pet.exitCode);
    }),
  );
  pet.kill = async (signal = 'SIGKILL') => {
    if (pet.exitCode === undefined) {
      try {
        process.kill(-child.pid, signal);
      } catch {
        // Gone already.
      }
    }
    await pet.exited;
  };
  pet.waitExit = (timeout = 15000) =>
    // The limit's timer keeps no test process alive after she has ended.
    Promise.race([pet.exited, sleep(timeout, undefined, { ref: false }).then(() => Promise.reject(new Error('program did not exit')))]);
  return pet;
}

// X windows of a process, by title ("vrek-Mochito" is the pet window).
export function findWindows(display, name, { onlyVisible = false } = {}) {
  const args = ['search'];
  if (onlyVisible) args.push('--onlyvisible');
  args.push('--name', `^${name}$`);
  const out = run('xdotool', args, display.env, true);
  return out ? out.trim().split('\n').filter(Boolean) : [];
}

export const PET_TITLE = 'vrek-Mochito';
export const SETTINGS_TITLE = 'vrek-mochito 设置';
export const TEST_TITLE = 'vrek-mochito 测试面板';

// The id of the first shown window with that title, once there is one.
// One search a probe: xdotool's search fails now and then while another
// client's windows come or go, and the next probe asks again.
export function shownWindow(display, title, { timeout = 30000, what = `the ${title} window to be shown` } = {}) {
  return waitFor(() => findWindows(display, title, { onlyVisible: true })[0], { timeout, what });
}

export const petWindow = (display, options) => shownWindow(display, PET_TITLE, { what: 'the pet window to be shown', ...options });

export function windowInfo(display, id) {
  const out = run('xwininfo', ['-id', id], display.env);
  const num = (label) => Number(out.match(new RegExp(`${label}:\\s+(-?\\d+)`))[1]);
  return {
    x: num('Absolute upper-left X'),
    y: num('Absolute upper-left Y'),
    width: num('Width'),
    height: num('Height'),
    mapState: out.match(/Map State:\s+(\w+)/)[1],
  };
}

// A window's geometry once it has stood unchanged for `quiet` ms and
// `accept` takes it: a move or a layout has been carried out.
export async function settledWindow(display, id, { accept = () => true, quiet = 800, timeout = 15000, what = 'the window to settle' } = {}) {
  const key = (g) => `${g.x},${g.y},${g.width},${g.height},${g.mapState}`;
  let last = null;
  let since = 0;
  return waitFor(
    () => {
      const now = windowInfo(display, id);
      if (!last || key(now) !== key(last)) since = Date.now();
      last = now;
      return Date.now() - since >= quiet && accept(now) ? now : null;
    },
    { timeout, interval: 100, what },
  );
}

// Gives a window the keyboard; resolves once the X server says it has it,
// or after timeout, for the caller to check.
export async function focusWindow(display, id, { timeout = 5000 } = {}) {
  run('xdotool', ['windowfocus', id], display.env, true);
  const focused = () => run('xdotool', ['getwindowfocus'], display.env, true)?.trim() === id;
  await waitFor(focused, { timeout, interval: 50, what: `window ${id} to have the keyboard` }).catch(() => {});
}

export function screenshot(display, name) {
  mkdirSync(ARTIFACTS, { recursive: true });
  const file = join(ARTIFACTS, `${name}.png`);
  run('import', ['-window', 'root', file], display.env);
  return file;
}

// Presses the left button at `from`, moves in steps to `to` and releases.
export async function dragPointer(display, from, to, { steps = 40, stepMs = 25 } = {}) {
  const xdotool = (...args) => run('xdotool', args.map(String), display.env);
  xdotool('mousemove', from.x, from.y);
  await sleep(200);
  xdotool('mousedown', 1);
  await sleep(300);
  for (let i = 1; i <= steps; i += 1) {
    xdotool('mousemove', Math.round(from.x + ((to.x - from.x) * i) / steps), Math.round(from.y + ((to.y - from.y) * i) / steps));
    await sleep(stepMs);
  }
  await sleep(300);
  xdotool('mouseup', 1);
}

// The engine's helper processes that the program started, by the start of
// their name (comm is cut at 15 characters); they are its direct children.
function helperProcesses(pid, namePrefix) {
  const out = run('ps', ['-o', 'pid=,comm=', '--ppid', String(pid)], process.env, true) ?? '';
  return out
    .trim()
    .split('\n')
    .map((line) => line.trim().split(/\s+/))
    .filter(([, comm]) => comm?.startsWith(namePrefix))
    .map(([child]) => Number(child));
}

export function webContentProcesses(pid) {
  return helperProcesses(pid, 'WebKitWebProc');
}

export function networkProcesses(pid) {
  return helperProcesses(pid, 'WebKitNetwork');
}

// A plain window (xev's) at the given place that counts the button presses
// it receives; find it by its title, "Event Tester".
export function startClickWitness(display, x, y, width, height) {
  // Line-buffered: xev's output to a pipe would otherwise wait in its buffer.
  const child = spawn('stdbuf', ['-oL', 'xev', '-geometry', `${width}x${height}+${x}+${y}`, '-event', 'button'], {
    env: display.env,
    stdio: ['ignore', 'pipe', 'ignore'],
  });
  const witness = { child, presses: 0 };
  child.stdout.on('data', (d) => {
    witness.presses += (String(d).match(/ButtonPress event/g) ?? []).length;
  });
  return witness;
}
