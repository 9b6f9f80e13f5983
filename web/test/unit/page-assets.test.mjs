// The pages' bundle names are written once, in web/page-assets.mjs: the build
// writes them into each page's head, and the native tests name the same.
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { ASSETS_MARKER, CHUNKS, PAGES } from '../../page-assets.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../../..');
const src = join(root, 'web/src');

const bundleNames = [
  ...Object.values(CHUNKS),
  ...PAGES.flatMap(({ script, style }) => [script.file, style.file]),
];

test('each page leaves its bundle names to the build: one marker line, no name of its own', () => {
  for (const { page } of PAGES) {
    const lines = readFileSync(join(src, page.entry), 'utf8').split('\n');
    assert.equal(lines.filter((line) => line.trim() === ASSETS_MARKER).length, 1, page.entry);
    assert.ok(!lines.some((line) => line.includes('/assets/')), page.entry);
  }
});

test('every bundle has its source and a name of its own', () => {
  for (const { script, style } of PAGES) {
    for (const { entry } of [script, style]) assert.ok(existsSync(join(src, entry)), entry);
  }
  assert.equal(new Set(bundleNames).size, bundleNames.length);
});

test("the native tests' bundle names are the table's", () => {
  const native = readFileSync(join(root, 'tests/native/framework_assets_test.cpp'), 'utf8');
  // Bundle names end in eight characters after a dash; "/assets/a.js" and the
  // like only stand for a kind of file.
  const named = new Set([...native.matchAll(/"\/assets\/([a-z]+-\w{8}\.(?:js|css))"/g)].map((m) => m[1]));
  assert.ok(named.size > 0);
  for (const name of named) assert.ok(bundleNames.includes(name), name);
});
