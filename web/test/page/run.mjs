// Runs every web/test/page/*.page.mjs and fails when any of them fails. Each
// file starts its own browser, server and profile, so files share nothing:
// PAGE_TEST_JOBS of them (2 unless set) run at once. A file's output is held
// until it ends and then shown whole, in the files' order.
import { spawn } from 'node:child_process';
import { readdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const files = readdirSync(here)
  .filter((name) => name.endsWith('.page.mjs'))
  .sort();
const jobs = Math.max(1, Number(process.env.PAGE_TEST_JOBS) || 2);

// Resolves with the file's output and whether it passed, once it has ended.
function runFile(name) {
  return new Promise((done) => {
    const started = Date.now();
    const child = spawn(process.execPath, ['--test', '--test-reporter=spec', join(here, name)], {
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    const output = [];
    child.stdout.on('data', (chunk) => output.push(chunk));
    child.stderr.on('data', (chunk) => output.push(chunk));
    child.on('close', (code) => {
      const seconds = Math.round((Date.now() - started) / 1000);
      done({ passed: code === 0, text: Buffer.concat(output).toString(), seconds });
    });
  });
}

// Starts the task once fewer than `limit` tasks started this way are running.
function queueOf(limit) {
  let running = 0;
  const waiting = [];
  const startNext = () => {
    if (running >= limit || waiting.length === 0) return;
    running += 1;
    const { task, done } = waiting.shift();
    task().then((value) => {
      running -= 1;
      done(value);
      startNext();
    });
  };
  return (task) =>
    new Promise((done) => {
      waiting.push({ task, done });
      startNext();
    });
}

const queued = queueOf(jobs);
const results = files.map((name) => queued(() => runFile(name)));

let failed = 0;
for (let index = 0; index < files.length; index += 1) {
  const { passed, text, seconds } = await results[index];
  console.log(`# page test ${files[index]} (${seconds} s)`);
  process.stdout.write(text);
  if (!passed) {
    failed += 1;
    console.log(`# FAILED ${files[index]}`);
  }
}
console.log(`# page test files: ${files.length}, failed: ${failed}`);
process.exit(failed === 0 ? 0 : 1);
