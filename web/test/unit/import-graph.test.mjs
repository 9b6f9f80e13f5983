// The page sources form no import cycle: every module's static imports are
// read from its text, and a depth-first walk names the first cycle it meets.
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { dirname, join, relative, resolve } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

const srcRoot = resolve(dirname(fileURLToPath(import.meta.url)), '../../src');

function modulesUnder(dir) {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) return modulesUnder(path);
    return entry.name.endsWith('.js') ? [path] : [];
  });
}

// import … from '…', import '…' and export … from '…'; comments are blanked
// first so that an import in a comment does not count.
const STATIC_IMPORT = /(?:^|[;\n])\s*(?:import|export)\s*(?:[\w*{}\s,$]+?\s*from\s*)?['"]([^'"]+)['"]/g;

export function staticImports(text) {
  const code = text.replace(/\/\*[\s\S]*?\*\//g, '').replace(/^\s*\/\/.*$/gm, '');
  return [...code.matchAll(STATIC_IMPORT)].map((m) => m[1]);
}

export function importGraph(files) {
  const graph = new Map();
  for (const file of files) {
    const targets = staticImports(readFileSync(file, 'utf8'))
      .filter((specifier) => specifier.startsWith('.'))
      .map((specifier) => resolve(dirname(file), specifier));
    graph.set(file, targets);
  }
  return graph;
}

// The first cycle found, as the list of its modules with the first repeated
// at the end; null without one.
export function findCycle(graph) {
  const done = new Set();
  const path = [];
  const onPath = new Set();
  function visit(node) {
    if (onPath.has(node)) return [...path.slice(path.indexOf(node)), node];
    if (done.has(node)) return null;
    path.push(node);
    onPath.add(node);
    for (const next of graph.get(node) ?? []) {
      const cycle = visit(next);
      if (cycle) return cycle;
    }
    path.pop();
    onPath.delete(node);
    done.add(node);
    return null;
  }
  for (const node of graph.keys()) {
    const cycle = visit(node);
    if (cycle) return cycle;
  }
  return null;
}

test('the import parser reads every static form and skips comments and dynamic imports', () => {
  const text = [
    "import { a } from './a.js';",
    "import * as b from '../b.js';",
    "import './c.js';",
    "export { d } from './d.js';",
    'import {',
    '  e,',
    '  f,',
    "} from './ef.js';",
    "// import { g } from './g.js';",
    "/* import './h.js'; */",
    "const later = await import('./i.js');",
    "const text = 'import x from \"./j.js\"';",
  ].join('\n');
  assert.deepEqual(staticImports(text), ['./a.js', '../b.js', './c.js', './d.js', './ef.js']);
});

test('a cycle is found and named; a diamond is not a cycle', () => {
  const cyclic = new Map([
    ['main', ['a']],
    ['a', ['b']],
    ['b', ['c']],
    ['c', ['a']],
  ]);
  assert.deepEqual(findCycle(cyclic), ['a', 'b', 'c', 'a']);
  const diamond = new Map([
    ['main', ['a', 'b']],
    ['a', ['c']],
    ['b', ['c']],
    ['c', []],
  ]);
  assert.equal(findCycle(diamond), null);
  assert.deepEqual(findCycle(new Map([['self', ['self']]])), ['self', 'self']);
});

test('no module under web/src takes part in an import cycle', () => {
  const files = modulesUnder(srcRoot);
  assert.ok(files.length > 20, 'the page sources were found');
  const cycle = findCycle(importGraph(files));
  const names = cycle?.map((file) => relative(srcRoot, file));
  assert.equal(cycle, null, `import cycle: ${names?.join(' → ')}`);
});
