// `make run`'s demo (tools/run-pet) on a machine without an X display, a
// session bus or a sound card, as a new user first meets it: it plays until
// stopped, and a Ctrl-C in its terminal, or a TERM sent to the script, ends
// it quietly with status 0 and leaves nothing running. Nothing reaches
// standard error on the way: no ALSA, D-Bus or exit-code lines.
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { BUILD, ROOT, makeDataHome, waitFor } from './lib.mjs';

let data;

before(() => {
  data = makeDataHome();
});

after(() => data?.cleanup());

// Starts the script in a process group of its own, as a terminal starts a
// foreground job.
function startRunPet() {
  const env = { ...process.env, XDG_DATA_HOME: data.dir, VREK_BUILD_DIR: BUILD };
  for (const key of ['DISPLAY', 'WAYLAND_DISPLAY', 'DBUS_SESSION_BUS_ADDRESS']) delete env[key];
  const child = spawn(join(ROOT, 'tools/run-pet'), [], { cwd: ROOT, env, detached: true, stdio: ['ignore', 'pipe', 'pipe'] });
  const run = { child, stdout: '', stderr: '' };
  child.stdout.on('data', (d) => (run.stdout += d));
  child.stderr.on('data', (d) => (run.stderr += d));
  run.exited = new Promise((resolve) => child.on('exit', (code, signal) => resolve({ code, signal })));
  run.groupAlive = () => {
    try {
      return execFileSync('ps', ['-o', 'pid=,args=', '-g', String(child.pid)], { encoding: 'utf8' }).trim();
    } catch {
      return ''; // ps finds no process in the group
    }
  };
  return run;
}

const cases = [
  {
    name: 'a Ctrl-C in its terminal, after a success with its sound',
    // The terminal sends SIGINT to the whole foreground group: the script,
    // the pet, her web processes and the demo host.
    stop: (run) => process.kill(-run.child.pid, 'SIGINT'),
    ready: 'Screenshot of the desktop (success)',
  },
  {
    name: 'a TERM sent to the script alone',
    stop: (run) => process.kill(run.child.pid, 'SIGTERM'),
    ready: 'hello from the pet',
  },
];

for (const { name, stop, ready } of cases) {
  test(`run-pet ends quietly with status 0 on ${name}`, async (t) => {
    const run = startRunPet();
    t.after(() => {
      try {
        process.kill(-run.child.pid, 'SIGKILL');
      } catch {
        // Gone already.
      }
    });
    await waitFor(() => run.stdout.includes(ready), { timeout: 120000, what: `"${ready}" in the demo's output` });
    const display = run.stdout.match(/running under Xvfb on :(\d+)/)?.[1];
    assert.ok(display, `the demo ran on a private X display:\n${run.stdout}`);

    stop(run);
    const { code, signal } = await run.exited;
    assert.deepEqual({ code, signal }, { code: 0, signal: null }, run.stderr);
    assert.equal(run.stderr, '', 'nothing on standard error');
    assert.doesNotMatch(run.stdout, /exited with code/);
    await waitFor(() => !run.groupAlive() && !existsSync(`/tmp/.X${display}-lock`), {
      timeout: 30000,
      what: `the pet, the demo host and the X server to end (left: ${run.groupAlive()})`,
    });
  });
}
