// A Wayland session of KDE Plasma's compositor for system tests: KWin on its
// virtual backend with one output and XWayland, from a Debian root (KWin 6
// of Debian 13, KWin 5.27 of Debian 12), on a session bus of its own, run as
// an ordinary user; the pointer moved through KWin's fake-input protocol;
// maximized windows beneath her that log the clicks they get; and KWin's own
// list of its windows, read by a KWin script. The pointer, those windows and
// the tests' X tools are this machine's programs.
import { chmodSync, copyFileSync, existsSync, mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { BUILD, asOrdinaryCommand, run, waitFor } from './lib.mjs';
import { clickLogStarter, collect, displayLockedBy, ended, spawnAs, startSession, startSteppedPointer } from './session-parts.mjs';
import { SessionUnavailable } from './session-unavailable.mjs';


// Starts KWin of `release` (debian-root.mjs's DEBIAN_13 or DEBIAN_12), its
// root made first when missing. Resolves to a display handle as
// startDisplay's (the X display is XWayland's) with the session's pointer,
// the environment a program of the session gets, KWin's version,
// startClickLog and windowList.
export function startKwinSession({ width = 1920, height = 1080, release } = {}) {
  const ground = { release, programs: ['kwin_wayland', 'Xwayland', 'dbus-daemon'], prefix: 'vrek-kwin-', prepare: copyPrograms };
  return startSession(ground, (session) => startKwin(session, width, height));
}

// The programs that run from the session directory's bin, at the same path
// in the root.
const programsIn = (dir) => ({ kwin: join(dir, 'bin', 'kwin_wayland'), pointer: join(dir, 'bin', 'kwin-pointer') });

function copyPrograms(dir, place) {
  const programs = programsIn(dir);
  // The packaged kwin_wayland carries a file capability (a scheduling or
  // resource limit one) that the namespace may not grant, and then does not
  // start; a copy without it does, and is still called kwin_wayland.
  mkdirSync(join(dir, 'bin'));
  copyFileSync(join(place.root, 'usr/bin/kwin_wayland'), programs.kwin);
  chmodSync(programs.kwin, 0o755);
  // KWin 5.27 gives a client a protocol it keeps for trusted ones only when
  // it finds the client's program in its own root: the pointer runs from
  // the session directory, at the same path there.
  copyFileSync(join(BUILD, 'kwin-pointer'), programs.pointer);
  chmodSync(programs.pointer, 0o755);
}

async function startKwin({ place, dir, runtime, user, base, helpers, stop }, width, height) {
  const { kwin, pointer: pointerProgram } = programsIn(dir);
  const script = join(dir, 'window-list.js');
  // Fake input for the pointer tool, which no desktop file names; what
  // KWin scripts print, in its log.
  const kwinEnv = { ...base, KWIN_WAYLAND_NO_PERMISSION_CHECKS: '1', QT_LOGGING_RULES: 'kwin_scripting.debug=true' };
  const args = ['--virtual', '--width', String(width), '--height', String(height), '--xwayland', '--no-lockscreen', '--no-global-shortcuts'];
  const compositor = spawnAs(user, kwin, args, kwinEnv, place);
  helpers.push(compositor);
  const log = collect(compositor);
  let display = null;
  await waitFor(
    () => {
      if (ended(compositor)) return true;
      if (!existsSync(join(runtime, 'wayland-0'))) return false;
      display = displayLockedBy(compositor.pid);
      return display !== null;
    },
    { timeout: 60000, what: 'KWin to offer Wayland and an X display' },
  ).catch(() => {});
  if (ended(compositor) || !display) throw new SessionUnavailable(`KWin did not start: ${log.text.trim().slice(-2000)}`);

  const env = { ...base, ...user, WAYLAND_DISPLAY: 'wayland-0', DISPLAY: display };
  // KWin lets the session's user in; the tests' own X tools run as this
  // process's user, let in by the session's.
  const asUser = (program, programArgs) => {
    const command = asOrdinaryCommand(program, programArgs);
    return run(command.program, command.args, { ...env, ...user }, true);
  };
  await waitFor(() => asUser('xdpyinfo', []) !== null, { timeout: 60000, what: 'XWayland answering' });
  if (process.getuid() === 0 && asUser('xhost', ['+si:localuser:root']) === null) throw new Error('xhost could not let root in');
  // KWin's pointer: each call is answered before the next goes.
  const pointer = startSteppedPointer(user, env, 'kwin-pointer', pointerProgram);
  helpers.push(pointer.child);
  await pointer.ready;
  await pointer.home();

  const versionCommand = place.command(kwin, ['--version']);
  const version = run(versionCommand.program, versionCommand.args, place.env(kwinEnv), true)?.match(/(\d+\.\d+\.\d+)/)?.[1] ?? 'unknown';

  // KWin's own list of its windows: caption, resource class and
  // skipSwitcher, skipTaskbar and skipPager of each, as its scripts see
  // them.
  let listed = 0;
  const windowList = async () => {
    listed += 1;
    const mark = `vrek-window-list-${listed}`;
    writeFileSync(
      script,
      `const all = workspace.windowList ? workspace.windowList() : workspace.clientList();
print("${mark} " + JSON.stringify(all.map((w) => ({ caption: w.caption, resourceClass: String(w.resourceClass), skipSwitcher: w.skipSwitcher, skipTaskbar: w.skipTaskbar, skipPager: w.skipPager }))));
`,
      { mode: 0o644 },
    );
    const call = (path, method, ...callArgs) => asUser('gdbus', ['call', '--session', '-d', 'org.kde.KWin', '-o', path, '-m', method, ...callArgs]);
    const loaded = call('/Scripting', 'org.kde.kwin.Scripting.loadScript', script, mark);
    const id = loaded?.match(/\((-?\d+),?\)/)?.[1];
    if (id === undefined || Number(id) < 0) throw new Error(`KWin did not load the window-list script: ${loaded}`);
    // KWin 6 names a script's object under /Scripting, KWin 5 by its number alone.
    const ran = [`/Scripting/Script${id}`, `/${id}`].some((path) => call(path, 'org.kde.kwin.Script.run') !== null);
    if (!ran) throw new Error('KWin did not run the window-list script');
    const line = await waitFor(() => log.text.split('\n').find((text) => text.includes(`${mark} `)), { timeout: 30000, what: 'the window list in KWin\'s log' });
    call('/Scripting', 'org.kde.kwin.Scripting.unloadScript', mark);
    return JSON.parse(line.slice(line.indexOf(`${mark} `) + mark.length + 1));
  };

  return { display, env, width, height, pointer, kwinLog: log, version, startClickLog: clickLogStarter({ user, env, width, helpers }), windowList, stop };
}
