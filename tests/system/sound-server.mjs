// A private PulseAudio server for the tests of her sounds: one null sink,
// whose monitor a recorder reads, on a socket of its own that the pet is
// pointed at (PULSE_SERVER). The server can be killed and started again on
// the same socket, as an update or a crash restarts a user's server.
import { execFileSync, spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { track, waitFor } from './lib.mjs';

const RATE = 8000; // mono s16le: enough to tell sound from silence
const WINDOW_MS = 50;
const LOUD_RMS = 100; // a null sink's silence is exact zeros
const GAP_MS = 500; // a shorter quiet inside a sound is still the same sound

export function soundServerAvailable() {
  try {
    execFileSync('pulseaudio', ['--version'], { stdio: 'ignore' });
    execFileSync('parec', ['--version'], { stdio: 'ignore' });
    return true;
  } catch {
    return false;
  }
}

export async function startSoundServer() {
  const dir = mkdtempSync(join(tmpdir(), 'vrek-pulse-'));
  const runtime = join(dir, 'runtime');
  mkdirSync(runtime, { mode: 0o700 });
  const socket = join(runtime, 'native');
  // A home of its own: no cookie, configuration or state of the machine's.
  const env = { ...process.env, HOME: dir, XDG_CONFIG_HOME: dir, XDG_RUNTIME_DIR: runtime, PULSE_RUNTIME_PATH: runtime };
  const clientEnv = { PULSE_SERVER: `unix:${socket}` };
  let daemon = null;
  let log = '';

  const pactl = (...args) =>
    execFileSync('pactl', args, { env: { ...env, ...clientEnv }, encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
  const answers = () => {
    try {
      pactl('info');
      return true;
    } catch {
      return false;
    }
  };

  // Root may run a per-user server too (it warns); -n loads no default
  // script, so nothing of the machine's sound set-up is touched.
  async function start() {
    daemon = track(
      spawn(
        'pulseaudio',
        [
          '-n',
          '--daemonize=no',
          '--exit-idle-time=-1',
          '--use-pid-file=no',
          '--disallow-exit',
          '--disable-shm=yes',
          '--log-target=stderr',
          '-L',
          `module-native-protocol-unix socket=${socket} auth-anonymous=1`,
          '-L',
          'module-null-sink sink_name=pet',
        ],
        { env, stdio: ['ignore', 'ignore', 'pipe'], detached: true },
      ),
    );
    daemon.stderr.on('data', (d) => (log += d));
    await waitFor(answers, { timeout: 30000, interval: 200, what: `the sound server to answer (log: ${log})` });
  }

  // Stopped at once (before the first wait), so that no sound can end while
  // it goes.
  async function kill() {
    const gone = new Promise((resolve) => daemon.on('exit', resolve));
    process.kill(daemon.pid, 'SIGSTOP');
    process.kill(daemon.pid, 'SIGKILL');
    await gone;
    daemon = null;
  }

  // The streams that play on the sink now.
  const playing = () => pactl('list', 'short', 'sink-inputs').trim().split('\n').filter(Boolean).length;

  // Records the sink's monitor until stop(); bursts() gives the sounds heard
  // so far: [{ at, ms }] in ms from the recording's start. onSound is called
  // once, as soon as the first sound comes in.
  function record({ onSound } = {}) {
    const chunks = [];
    let quiet = true;
    const parec = track(
      spawn('parec', ['-d', 'pet.monitor', '--format=s16le', `--rate=${RATE}`, '--channels=1', '--raw', '--latency-msec=50'], {
        env: { ...env, ...clientEnv },
        stdio: ['ignore', 'pipe', 'ignore'],
      }),
    );
    parec.stdout.on('data', (d) => {
      chunks.push(d);
      if (quiet && onSound && loud(d)) {
        quiet = false;
        onSound();
      }
    });
    const ended = new Promise((resolve) => parec.on('exit', resolve));
    return {
      bursts: () => bursts(Buffer.concat(chunks)),
      stop: async () => {
        if (parec.exitCode === null && parec.signalCode === null) parec.kill('SIGTERM');
        await ended;
      },
    };
  }

  async function stop() {
    if (daemon) await kill();
    rmSync(dir, { recursive: true, force: true });
  }

  await start();
  return { env: clientEnv, start, kill, stop, record, playing, log: () => log };
}

function rms(samples, from, count) {
  let sum = 0;
  for (let i = 0; i < count; i++) sum += samples.readInt16LE((from + i) * 2) ** 2;
  return Math.sqrt(sum / count);
}

function loud(chunk) {
  const count = Math.floor(chunk.length / 2);
  return count > 0 && rms(chunk, 0, count) >= LOUD_RMS;
}

function bursts(samples) {
  const perWindow = (RATE * WINDOW_MS) / 1000;
  const found = [];
  let last = null;
  for (let w = 0; (w + 1) * perWindow * 2 <= samples.length; w++) {
    if (rms(samples, w * perWindow, perWindow) < LOUD_RMS) continue;
    const at = w * WINDOW_MS;
    if (last && at - (last.at + last.ms) <= GAP_MS) last.ms = at + WINDOW_MS - last.at;
    else found.push((last = { at, ms: WINDOW_MS }));
  }
  return found;
}
