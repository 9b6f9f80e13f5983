// The pages call exactly the commands that the native side dispatches and the
// contract writes: the names are read from the page sources, from the native
// dispatch tables and from contracts/bridge.json.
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

function nativeCommands() {
  const text = readFileSync(join(root, 'src/app/dispatch.cpp'), 'utf8');
  const tables = [...text.matchAll(/static const std::unordered_map<[^>]+>\s+table\{([\s\S]*?)\};/g)];
  assert.equal(tables.length, 2, 'the synchronous and the window command tables');
  const names = ([, body]) => [...body.matchAll(/\{"([a-z_]+)",/g)].map((m) => m[1]);
  // The second table's commands run on the worker pool.
  return { all: new Set(tables.flatMap(names)), onWorkers: names(tables[1]) };
}

test('the pages invoke exactly the commands the native side dispatches and the contract writes', () => {
  const pages = pageCommands();
  const { all: native, onWorkers } = nativeCommands();
  assert.deepEqual(pages.dynamic, [], 'every invoke names its command literally');
  assert.deepEqual([...pages.names].sort(), [...native].sort());
  assert.equal(native.size, 23);
  const contract = JSON.parse(readFileSync(join(root, 'contracts/bridge.json'), 'utf8'));
  assert.deepEqual(Object.keys(contract.commands).sort(), [...native].sort());
  const written = Object.entries(contract.commands).filter(([, spec]) => spec.worker).map(([name]) => name);
  assert.deepEqual(written.sort(), onWorkers.sort(), 'the commands run on the worker pool');
});
