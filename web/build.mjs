// Bundles the page sources into ../dist with the file names the pages and the
// native asset table expect. The bridge chunks stay separate modules that the
// page scripts import.
import { build } from 'esbuild';
import { existsSync, mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { dirname, join, relative, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const src = join(here, 'src');
const out = resolve(here, '..', 'dist');

export const CHUNKS = {
  core: 'core-1mnncMA1.js',
  event: 'event-BB8p81YJ.js',
};

const SCRIPTS = [
  { entry: 'bridge/core.js', file: CHUNKS.core },
  { entry: 'bridge/event.js', file: CHUNKS.event },
  { entry: 'pet/main.js', file: 'main-BdrOun4d.js' },
  { entry: 'settings/main.js', file: 'settings-CmWLyvZ7.js' },
  { entry: 'test-panel/main.js', file: 'test-vdwdUYjz.js' },
];

const STYLES = [
  { entry: 'pet/main.css', file: 'main-CInYWzF4.css' },
  { entry: 'settings/settings.css', file: 'settings-BiUmau55.css' },
  { entry: 'test-panel/test.css', file: 'test-CFVKdnfY.css' },
];

const PAGES = [
  { entry: 'pet/index.html', file: 'index.html' },
  { entry: 'settings/settings.html', file: 'settings.html' },
  { entry: 'test-panel/test.html', file: 'test.html' },
];

// Imports of the bridge's command and event modules become imports of the
// separately emitted chunks.
function bridgeChunks(self) {
  const chunkOf = new Map([
    [join(src, 'bridge/core.js'), CHUNKS.core],
    [join(src, 'bridge/event.js'), CHUNKS.event],
  ]);
  return {
    name: 'bridge-chunks',
    setup(b) {
      b.onResolve({ filter: /(^|\/)(core|event)\.js$/ }, (args) => {
        const path = resolve(args.resolveDir, args.path);
        const chunk = chunkOf.get(path);
        if (!chunk || path === self) return undefined;
        return { path: `./${chunk}`, external: true };
      });
    },
  };
}

// Every file of a folder, by its path relative to the folder.
function filesUnder(dir, base = dir, found = new Map()) {
  if (!existsSync(dir)) return found;
  for (const entry of readdirSync(dir, { withFileTypes: true })) {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) filesUnder(path, base, found);
    else found.set(relative(base, path), path);
  }
  return found;
}

// Writes only what changed and removes what is no longer built, so that an
// unchanged tree leaves every file's time alone and the native build, which
// embeds these files, has nothing to do.
function syncInto(dir, wanted) {
  for (const [name, path] of filesUnder(dir)) {
    if (!wanted.has(name)) rmSync(path);
  }
  for (const [name, contents] of wanted) {
    const path = join(dir, name);
    if (existsSync(path) && readFileSync(path).equals(contents)) continue;
    mkdirSync(dirname(path), { recursive: true });
    writeFileSync(path, contents);
  }
}

async function bundle(options) {
  const result = await build({ ...options, write: false, logLevel: 'warning' });
  if (result.outputFiles.length !== 1) throw new Error(`${options.entryPoints[0]}: expected one output file`);
  return Buffer.from(result.outputFiles[0].contents);
}

async function main() {
  const wanted = new Map();
  for (const { entry, file } of SCRIPTS) {
    const path = join(src, entry);
    const contents = await bundle({
      entryPoints: [path],
      outfile: join(out, 'assets', file),
      bundle: true,
      format: 'esm',
      target: 'es2022',
      minify: true,
      legalComments: 'none',
      plugins: [bridgeChunks(path)],
    });
    wanted.set(join('assets', file), contents);
  }
  for (const { entry, file } of STYLES) {
    const contents = await bundle({
      entryPoints: [join(src, entry)],
      outfile: join(out, 'assets', file),
      bundle: true,
      minify: false,
    });
    wanted.set(join('assets', file), contents);
  }
  for (const { entry, file } of PAGES) wanted.set(file, readFileSync(join(src, entry)));
  for (const [name, path] of filesUnder(join(here, 'public'))) wanted.set(name, readFileSync(path));
  syncInto(out, wanted);
}

await main();
