// The pages call exactly the commands that the contract writes: the names are
// read from the page sources and from contracts/bridge.json. The native side's
// own tests hold its dispatch tables, and which of them runs on the worker
// pool, to the same file.
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../../..');

function scriptsUnder(dir) {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) return scriptsUnder(path);
    return entry.name.endsWith('.js') ? [path] : [];
  });
}

function pageCommands() {
  const names = new Set();
  let dynamic = [];
  for (const file of scriptsUnder(join(root, 'web/src'))) {
    const text = readFileSync(file, 'utf8');
    for (const [, name] of text.matchAll(/\binvoke\(\s*'([a-z_]+)'/g)) names.add(name);
    // A call whose command is not a literal would escape this check.
    const calls = [...text.matchAll(/(?<!function )\binvoke\(\s*[^'\s]/g)];
    dynamic = dynamic.concat(calls.map(([call]) => `${file}: ${call}`));
  }
  return { names, dynamic };
}

test('the pages invoke exactly the commands the contract writes', () => {
  const pages = pageCommands();
  const contract = JSON.parse(readFileSync(join(root, 'contracts/bridge.json'), 'utf8'));
  const written = Object.keys(contract.commands);
  assert.deepEqual(pages.dynamic, [], 'every invoke names its command literally');
  assert.deepEqual([...pages.names].sort(), [...written].sort());
});
