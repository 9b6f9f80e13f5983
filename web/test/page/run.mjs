// Runs every web/test/page/*.page.mjs, one file at a time (each starts its own
// browser), and fails when any of them fails.
import { spawnSync } from 'node:child_process';
import { readdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const files = readdirSync(here)
  .filter((name) => name.endsWith('.page.mjs'))
  .sort();

let failed = 0;
for (const name of files) {
  console.log(`# page test ${name}`);
  const run = spawnSync(process.execPath, ['--test', '--test-reporter=spec', join(here, name)], {
    stdio: 'inherit',
  });
  if (run.status !== 0) {
    failed += 1;
    console.log(`# FAILED ${name}`);
  }
}
console.log(`# page test files: ${files.length}, failed: ${failed}`);
process.exit(failed === 0 ? 0 : 1);
