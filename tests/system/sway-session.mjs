// A Wayland session of sway for system tests: sway on wlroots' headless
// backend with one output and XWayland, on a session bus of its own, run as
// an ordinary user, either this machine's sway or that of a Debian root of
// another release; the pointer a virtual pointer device (sway's seat has
// no other on the headless backend); maximized windows that log the clicks
// they get, tiled unframed, run on X11 or natively on Wayland; and sway's
// own tree of its windows, read through swaymsg. The pointer, those windows
// and the tests' X tools are this machine's programs.
import { mkdirSync, readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { BUILD, asOrdinaryCommand, run, waitFor } from './lib.mjs';
import { clickLogStarter, collect, displayLockedBy, ended, spawnAs, startSession, startSteppedPointer } from './session-parts.mjs';
import { SessionUnavailable } from './session-unavailable.mjs';


// sway's configuration: its defaults, as a new user's sway without a
// configuration of their own has them (tiling, title bars, the floating
// rules), with XWayland on and the headless output at the session's size.
// Only the click logs lose their title bar and border, so that they fill
// the output as the other sessions' maximized windows do.
const config = (width, height) => `xwayland enable
output HEADLESS-1 resolution ${width}x${height}
for_window [title="^click-log-"] border none
`;

// Starts sway of `release` (debian-root.mjs's DEBIAN_13), its root made
// first when missing, or this machine's. Resolves to a display handle as
// startDisplay's (the X display is XWayland's) with the session's pointer,
// the environment a program of the session gets, sway's version,
// startClickLog and tree (sway's window tree, parsed).
export function startSwaySession({ width = 1920, height = 1080, release } = {}) {
  const ground = {
    release,
    programs: ['sway', 'swaymsg', 'Xwayland', 'dbus-daemon'],
    prefix: 'vrek-sway-',
    prepare: (dir) => {
      mkdirSync(join(dir, 'home', '.config', 'sway'), { recursive: true });
      writeFileSync(join(dir, 'home', '.config', 'sway', 'config'), config(width, height));
    },
  };
  return startSession(ground, (session) => startSway(session, width, height));
}

async function startSway({ place, runtime, user, base, helpers, stop }, width, height) {
  // Software rendering: the headless backend has no GPU to ask.
  const swayEnv = { ...base, WLR_BACKENDS: 'headless', WLR_LIBINPUT_NO_DEVICES: '1', WLR_RENDERER: 'pixman' };
  const compositor = spawnAs(user, 'sway', [], swayEnv, place);
  helpers.push(compositor);
  const log = collect(compositor);
  let wayland = null;
  let display = null;
  await waitFor(
    () => {
      if (ended(compositor)) return true;
      wayland = readdirSync(runtime).find((name) => /^wayland-\d+$/.test(name)) ?? null;
      display = displayLockedBy(compositor.pid);
      return wayland !== null && display !== null;
    },
    { timeout: 60000, what: 'sway to offer Wayland and an X display' },
  ).catch(() => {});
  if (ended(compositor) || !display) throw new SessionUnavailable(`sway did not start: ${log.text.trim().slice(-2000)}`);
  const ipc = readdirSync(runtime).find((name) => name.startsWith('sway-ipc.'));
  if (!ipc) throw new SessionUnavailable('sway offers no IPC socket');

  const env = { ...base, ...user, WAYLAND_DISPLAY: wayland, DISPLAY: display, SWAYSOCK: join(runtime, ipc) };
  // XWayland lets in sway's user only; the tests' own X tools run as this
  // process's user, let in by the session's.
  const asUser = (program, programArgs) => {
    const command = asOrdinaryCommand(program, programArgs);
    return run(command.program, command.args, { ...env, ...user }, true);
  };
  await waitFor(() => asUser('xdpyinfo', []) !== null, { timeout: 60000, what: 'XWayland answering' });
  if (process.getuid() === 0 && asUser('xhost', ['+si:localuser:root']) === null) throw new Error('xhost could not let root in');
  const swaymsg = (...args) => {
    const command = place.command('swaymsg', args);
    return run(command.program, command.args, place.env({ ...env, ...user }));
  };

  const pointer = startSteppedPointer(user, env, 'sway-pointer', join(BUILD, 'sway-pointer'), [String(width), String(height)]);
  helpers.push(pointer.child);
  await pointer.ready;
  await pointer.home();

  const version = swaymsg('-t', 'get_version', '-r').match(/"human_readable": "([\d.]+)/)?.[1] ?? 'unknown';
  const tree = () => JSON.parse(swaymsg('-t', 'get_tree', '-r'));
  return { display, env, width, height, pointer, swayLog: log, version, startClickLog: clickLogStarter({ user, env, width, helpers }), tree, stop };
}

// The window of sway's tree whose X11 window is `id` (a number), with
// `floating` true when it is one of a workspace's floating ones.
export function swayWindow(tree, id) {
  const walk = (node, floating) => {
    if (node.window === id) return { ...node, floating };
    for (const child of node.nodes ?? []) {
      const found = walk(child, floating);
      if (found) return found;
    }
    for (const child of node.floating_nodes ?? []) {
      const found = walk(child, true);
      if (found) return found;
    }
    return null;
  };
  return walk(tree, false);
}
