// Where a desktop session's own programs run: on this machine, or inside a
// cached root of another Debian release (tools/debian-root), for compositors
// newer or older than the machine's. A root's programs run in a private
// mount and network namespace, chrooted, as an ordinary user. The machine's
// /tmp is bound into the root, so a session directory made under it has the
// same path inside and out, and programs of this machine (her, the test
// tools) reach the session through it: its Wayland socket and session bus in
// the runtime directory, XWayland's socket in /tmp/.X11-unix (XWayland's
// abstract socket stays in the namespace, and clients try the path next).
// X display numbers are taken through the lock files there, as everywhere.
import { spawn } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { homedir } from 'node:os';
import { join } from 'node:path';
import { asOrdinaryCommand, ROOT, run, track, waitFor } from './lib.mjs';
import { SessionUnavailable } from './session-unavailable.mjs';

// The one Debian 13 root the system tests use; every test asks for it with
// this package list, as the root is made again when the list changes.
export const DEBIAN_13 = { name: 'Debian 13', suite: 'trixie', packages: ['mutter', 'xwayland', 'dbus-daemon', 'kwin-wayland', 'sway'] };
// The Debian 12 root, for KWin 5.27 as Plasma 5 ships it, kept apart from
// the machine as the other root is.
export const DEBIAN_12 = { name: 'Debian 12', suite: 'bookworm', packages: ['kwin-wayland', 'xwayland', 'dbus-daemon'] };

const cacheDir = () => join(process.env.XDG_CACHE_HOME || join(homedir(), '.cache'), 'vrek-mochito', 'debian-roots');

// The root's path, made first when missing; the making shows on standard
// error, as it takes minutes. Throws SessionUnavailable when this machine
// cannot make it (tools/debian-root's exit 3: not root, no debootstrap, the
// archive out of reach).
export async function debianRoot({ name, suite, packages }) {
  const root = join(cacheDir(), suite);
  const stampFile = join(root, '.vrek-root');
  const cached = existsSync(stampFile) && readFileSync(stampFile, 'utf8') === `${suite} ${packages.join(' ')}`;
  const started = Date.now();
  if (!cached) process.stderr.write(`# making the ${name} root for the compositor tests (once; kept in ${root})\n`);
  const child = spawn(join(ROOT, 'tests/system/tools/debian-root'), [suite, ...packages], { stdio: ['ignore', 'pipe', 'pipe'] });
  let stdout = '';
  let stderr = '';
  child.stdout.on('data', (d) => (stdout += d));
  child.stderr.on('data', (d) => (stderr += d));
  const code = await new Promise((resolveExit) => child.on('exit', (exitCode) => resolveExit(exitCode)));
  if (code === 3) throw new SessionUnavailable(`no ${name} root: ${stderr.trim()}`);
  if (code !== 0) throw new Error(`making the ${name} root failed: ${stderr.trim()}`);
  if (!cached) process.stderr.write(`# the ${name} root was made in ${Math.round((Date.now() - started) / 1000)} s\n`);
  return stdout.trim();
}

// This machine as a place: its programs, run as an ordinary user.
export const onHost = {
  name: 'this machine',
  has: (program) => run('which', [program], process.env, true) !== null,
  command: (program, args) => asOrdinaryCommand(program, args),
  // What a program of the place gets beside the caller's variables.
  env: (env) => env,
  stop: async () => {},
};

// The root's mounts, made in the namespace by the process that holds it.
const HOLDER = `set -e
root=$1
ip link set lo up
for dir in proc sys dev tmp; do mount --rbind "/$dir" "$root/$dir"; done
echo ready
exec sleep infinity`;

// Enters the root at `root`: resolves to a place as onHost, whose programs
// run inside it until stop. Only root can make the namespace.
export async function enterRoot(root, name = root) {
  if (process.getuid() !== 0) throw new SessionUnavailable(`a session in the ${name} root needs root privileges (namespaces, chroot)`);
  const holder = track(
    spawn('unshare', ['--mount', '--net', '--propagation', 'private', 'bash', '-c', HOLDER, 'holder', root], {
      stdio: ['ignore', 'pipe', 'pipe'],
      detached: true,
    }),
  );
  let output = '';
  holder.stdout.on('data', (d) => (output += d));
  holder.stderr.on('data', (d) => (output += d));
  const gone = () => holder.exitCode !== null || holder.signalCode !== null;
  await waitFor(() => output.includes('ready') || gone(), { timeout: 30000, what: `the ${name} root's namespace` });
  if (gone()) throw new Error(`the ${name} root's namespace did not start: ${output.trim()}`);
  const stop = async () => {
    if (gone()) return;
    const ended = new Promise((resolveExit) => holder.once('exit', resolveExit));
    process.kill(-holder.pid, 'SIGKILL');
    await ended;
  };
  return {
    name,
    root,
    has: (program) => ['usr/bin', 'usr/sbin'].some((dir) => existsSync(join(root, dir, program))),
    command: (program, args = []) => ({
      program: 'nsenter',
      args: ['-t', String(holder.pid), '-m', '-n', '--', 'chroot', root, 'setpriv', '--reuid=65534', '--regid=65534', '--clear-groups', '--', program, ...args],
    }),
    // The root's own programs first: nothing of this machine's is in reach.
    env: (env) => ({ ...env, PATH: '/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin' }),
    stop,
  };
}

// The place of a session: this machine, or the root of `release` (as
// DEBIAN_13), made first when missing.
export async function sessionPlace(release) {
  if (!release) return onHost;
  if (process.getuid() !== 0) throw new SessionUnavailable(`a session in the ${release.name} root needs root privileges (namespaces, chroot)`);
  return enterRoot(await debianRoot(release), release.name);
}
