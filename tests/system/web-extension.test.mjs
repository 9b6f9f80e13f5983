// Her pages call the program through her web-process extension: a program
// that cannot find it, or whose engine cannot load it, ends its start with
// 101 and a line that says so, never as a pet whose pages cannot call. With
// the engine's web-process sandbox on, the extension's folder is seen there
// read-only and she works as without it. Only documents of the origin it
// serves get the call object. Her calls and events make no
// script context in her main process, and a page that goes away with calls
// in flight leaves her as she was.
// side by side: its own display and data homes; its waits on exits, windows and calls are 20 s and longer.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile, spawn, spawnSync } from 'node:child_process';
import { copyFileSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { usePetFixture } from './fixture.mjs';
import { BUILD, PROGRAM, TEST_TITLE, findWindows, makeDataHome, networkProcesses, petWindow, run, shownWindow, startPet, waitFor } from './lib.mjs';

const kit = usePetFixture();
const EXTENSION = 'vrek-mochito-web-extension.so';

// The program copied into a folder of its own, out of the build tree.
function programAlone(data) {
  const bin = join(data.dir, 'bin');
  mkdirSync(bin);
  const program = join(bin, 'vrek-mochito');
  copyFileSync(PROGRAM, program);
  return { bin, program };
}

async function assertFailedStart(pet, message) {
  assert.equal(await pet.waitExit(60000), 101, pet.stderr);
  assert.match(pet.stderr, message);
  assert.deepEqual(findWindows(kit.display, 'vrek-Mochito', { onlyVisible: true }), []);
}

test('without her extension beside her or installed, the start ends with 101, naming where she looked', async (t) => {
  const data = makeDataHome();
  t.after(data.cleanup);
  const { bin, program } = programAlone(data);
  const pet = startPet(kit.display, { dataHome: join(data.dir, 'home'), program });
  t.after(() => pet.kill());
  await assertFailedStart(pet, /^error while running application: the web process extension vrek-mochito-web-extension\.so is in none of /m);
  assert.ok(pet.stderr.includes(join(bin, 'web-extension')), pet.stderr);
  assert.ok(pet.stderr.includes(join(data.dir, 'lib/vrek-mochito/web-extension')), pet.stderr);
});

test('an extension the engine cannot load ends the start with 101 once her page has loaded without it', async (t) => {
  const data = makeDataHome();
  t.after(data.cleanup);
  const { bin, program } = programAlone(data);
  const dir = join(bin, 'web-extension');
  mkdirSync(dir);
  writeFileSync(join(dir, EXTENSION), 'not a shared module\n');
  const pet = startPet(kit.display, { dataHome: join(data.dir, 'home'), program });
  t.after(() => pet.kill());
  await assertFailedStart(
    pet,
    new RegExp(`^the web process extension in ${dir.replace(/[.]/g, '\\.')} was not loaded: the pages cannot call the program$`, 'm'),
  );
});

// The processes below pid whose command starts with prefix, at any depth:
// in the sandbox the web process runs under bwrap.
function descendants(pid, prefix) {
  const rows = run('ps', ['-e', '-o', 'pid=,ppid=,comm='], process.env)
    .trim()
    .split('\n')
    .map((line) => line.trim().split(/\s+/));
  const below = new Set([pid]);
  for (let grew = true; grew; ) {
    grew = false;
    for (const [child, parent] of rows)
      if (below.has(Number(parent)) && !below.has(Number(child))) {
        below.add(Number(child));
        grew = true;
      }
  }
  return rows.filter(([child, , comm]) => below.has(Number(child)) && comm.startsWith(prefix)).map(([child]) => Number(child));
}

const sandboxRuns = spawnSync('bwrap', ['--ro-bind', '/', '/', 'true']).status === 0;

test('in the engine’s sandbox her pages load the extension from a read-only view of its folder and call', { skip: !sandboxRuns && 'bubblewrap cannot run here' }, async (t) => {
  const data = makeDataHome();
  t.after(data.cleanup);
  const pet = startPet(kit.display, { dataHome: data.dir, env: { WEBKIT_FORCE_SANDBOX: '1' } });
  t.after(() => pet.kill());
  // Her page shows her window through its calls.
  await petWindow(kit.display, { timeout: 60000 });
  assert.equal(pet.exitCode, undefined, pet.stderr);
  assert.ok(descendants(pet.child.pid, 'bwrap').length > 0, 'her web process runs in the sandbox');
  const folder = join(BUILD, 'web-extension');
  const mounts = descendants(pet.child.pid, 'WebKitWebProc').flatMap((pid) =>
    readFileSync(`/proc/${pid}/mountinfo`, 'utf8')
      .split('\n')
      .filter((line) => line.split(' ')[4] === folder),
  );
  assert.ok(mounts.length > 0, 'the extension folder is in the sandbox');
  for (const line of mounts) assert.match(line.split(' ')[5], /^ro(,|$)/, line);
});

const gdbRuns = spawnSync('gdb', ['--version']).status === 0;

test('her calls and an event to her page make no script context in her main process', { skip: !gdbRuns && 'no gdb here' }, async (t) => {
  const data = makeDataHome();
  t.after(data.cleanup);
  const pet = startPet(kit.display, { dataHome: data.dir });
  t.after(() => pet.kill());
  await petWindow(kit.display, { timeout: 60000 });
  // Making a script context there, or a script value of a call, stops at a
  // breakpoint; each answer to a call is counted.
  const made = ['jsc_context_new', 'JSGlobalContextCreate', 'JSGlobalContextCreateInGroup', 'jsc_value_new_string', 'jsc_value_to_string', 'jsc_value_new_from_json', 'jsc_value_to_json'];
  const gdb = spawn(
    'gdb',
    ['-q', '-batch', '-p', String(pet.child.pid), '-ex', 'set pagination off', '-ex', 'set breakpoint pending on']
      .concat(...made.map((f) => ['-ex', `break ${f}`]))
      .concat('-ex', 'dprintf webkit_user_message_send_reply,"answered a call\\n"', '-ex', 'continue', '-ex', 'detach'),
    { stdio: ['ignore', 'pipe', 'pipe'] },
  );
  let out = '';
  gdb.stdout.on('data', (d) => (out += d));
  gdb.stderr.on('data', (d) => (out += d));
  const ended = new Promise((resolve) => gdb.on('exit', resolve));
  t.after(async () => {
    gdb.kill('SIGKILL');
    await ended;
  });
  const answered = () => out.match(/^answered a call$/gm)?.length ?? 0;
  await waitFor(() => answered() >= 3 || /hit Breakpoint/.test(out), { timeout: 60000, what: 'her calls answered' });
  // The engine's network process ending is an event to her page, which then
  // calls again.
  const before = answered();
  for (const network of networkProcesses(pet.child.pid)) process.kill(network, 'SIGKILL');
  await waitFor(() => answered() >= before + 3 || /hit Breakpoint/.test(out), { timeout: 60000, what: 'her calls after the event' });
  gdb.kill('SIGINT');
  await ended;
  assert.doesNotMatch(out, /hit Breakpoint/, out.match(/.*hit Breakpoint.*/)?.[0]);
  assert.equal(pet.exitCode, undefined, pet.stderr);
});

test('a window closed while its page calls and gets events leaves her running, with no engine criticals', async (t) => {
  const { display, host } = kit;
  const { pet } = await kit.launch(t, { settle: false });
  for (let round = 0; round < 3; round += 1) {
    host.send({ type: 'debug-test', payload: { cmd: 'open-test' } });
    const id = await shownWindow(display, TEST_TITLE);
    // The panel has asked for her trace: her page calls, and events go to the panel's.
    await waitFor(async () => (await host.request({ type: 'debug-trace' }, 'trace')).reply.forwarding === true, {
      timeout: 20000,
      what: 'the pet page to forward its trace to the panel',
    });
    run('wmctrl', ['-i', '-c', id], display.env);
    await waitFor(() => findWindows(display, TEST_TITLE).length === 0, { what: 'the test window to close' });
  }
  // Her own page still calls and answers.
  assert.equal((await host.request({ type: 'debug-trace' }, 'trace')).reply.forwarding, false);
  assert.equal(pet.exitCode, undefined, pet.stderr);
  // No critical of any of her processes, nor a warning of her main one (the
  // web processes warn of a missing session bus here).
  assert.doesNotMatch(pet.stderr, /CRITICAL \*\*|\(vrek-mochito:\d+\): [\w-]*WARNING/);
});

test('only documents of the origin it serves get the call object: not another page, nor a frame, nor one after hers', async (t) => {
  const data = makeDataHome();
  t.after(data.cleanup);
  const hers = join(data.dir, 'hers');
  const other = join(data.dir, 'other');
  mkdirSync(hers);
  mkdirSync(other);
  // A page that waits for what the frame inside it reports.
  const framing = (src) =>
    `<script>globalThis.__framed = new Promise((r) => addEventListener('message', (e) => r(e.data)));</script><iframe ${src}></iframe>`;
  const report = `<script>parent.postMessage(typeof globalThis.__vrekBridge, '*');</script>`;
  writeFileSync(join(hers, 'index.html'), framing('src="../other/inner.html"'));
  writeFileSync(join(hers, 'srcdoc.html'), framing(`srcdoc="${report.replaceAll('"', '&quot;')}"`));
  writeFileSync(join(other, 'inner.html'), report);
  writeFileSync(join(other, 'index.html'), '<p>another page</p>');
  const pages = [
    [`file://${hers}/index.html`, 'object undefined'],
    [`file://${other}/index.html`, 'undefined -'],
    [`file://${hers}/srcdoc.html`, 'object undefined'],
    ['data:text/html,<p>a page of no origin</p>', 'undefined -'],
    [`file://${hers}/index.html`, 'object undefined'],
  ];
  const { stdout } = await promisify(execFile)(join(BUILD, 'bridge-probe'), [`file://${hers}/`, ...pages.map(([url]) => url)], {
    env: kit.display.env,
    timeout: 120000,
  });
  assert.deepEqual(
    stdout.trim().split('\n'),
    pages.map(([url, seen]) => `${url} ${seen}`),
  );
});
