// Bundles the page sources into ../dist with the file names the pages and the
// native asset table expect. The bridge chunks stay separate modules that the
// page scripts import.
import { build } from 'esbuild';
import { cpSync, existsSync, mkdirSync, rmSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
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

async function main() {
  rmSync(out, { recursive: true, force: true });
  mkdirSync(join(out, 'assets'), { recursive: true });
  for (const { entry, file } of SCRIPTS) {
    const path = join(src, entry);
    await build({
      entryPoints: [path],
      outfile: join(out, 'assets', file),
      bundle: true,
      format: 'esm',
      target: 'es2022',
      minify: true,
      legalComments: 'none',
      plugins: [bridgeChunks(path)],
      logLevel: 'warning',
    });
  }
  for (const { entry, file } of STYLES) {
    await build({
      entryPoints: [join(src, entry)],
      outfile: join(out, 'assets', file),
      bundle: true,
      minify: false,
      logLevel: 'warning',
    });
  }
  for (const { entry, file } of PAGES) cpSync(join(src, entry), join(out, file));
  const publicDir = join(here, 'public');
  if (existsSync(publicDir)) cpSync(publicDir, out, { recursive: true });
}

await main();
