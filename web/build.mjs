// Bundles the page sources into ../dist with the file names of page-assets.mjs,
// which the native asset table expects, and writes those names into each
// page's head. The bridge chunks stay separate modules that the page scripts
// import.
import { existsSync, mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { dirname, join, relative, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { ASSETS_MARKER, CHUNKS, PAGES } from './page-assets.mjs';
import { importPackage } from './system-modules.mjs';

// Debian's esbuild finds its program by itself only under Debian's Node.
const { build } = await importPackage('esbuild', {
  beforeLoad(dir) {
    const program = join(dir, '@esbuild', `${process.platform}-${process.arch}`, 'bin', 'esbuild');
    if (!process.env.ESBUILD_BINARY_PATH && existsSync(program)) process.env.ESBUILD_BINARY_PATH = program;
  },
});

const here = dirname(fileURLToPath(import.meta.url));
const src = join(here, 'src');
const out = resolve(here, '..', 'dist');

const SCRIPTS = [
  { entry: 'bridge/core.js', file: CHUNKS.core },
  { entry: 'bridge/event.js', file: CHUNKS.event },
  ...PAGES.map(({ script }) => script),
];

const STYLES = PAGES.map(({ style }) => style);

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

// The bundle, and the bridge chunks it imports, in the chunks' order.
async function bundle(options) {
  const result = await build({ ...options, write: false, metafile: true, logLevel: 'warning' });
  if (result.outputFiles.length !== 1) throw new Error(`${options.entryPoints[0]}: expected one output file`);
  const [output] = Object.values(result.metafile.outputs);
  const imported = new Set(output.imports.filter((i) => i.external).map((i) => i.path.replace(/^\.\//, '')));
  const chunks = Object.values(CHUNKS).filter((file) => imported.has(file));
  return { contents: Buffer.from(result.outputFiles[0].contents), chunks };
}

// The page's markup with its marker line replaced by the links to its script,
// the chunks that script imports and its style sheet. A page that names a
// bundle itself is refused, so that the names stay written in one place.
function pageWithAssets(entry, markup, { script, chunks, style }) {
  if (markup.includes('/assets/')) throw new Error(`${entry}: names a bundle itself; page-assets.mjs names them`);
  const lines = markup.split('\n');
  const at = lines.findIndex((line) => line.trim() === ASSETS_MARKER);
  if (at < 0) throw new Error(`${entry}: no ${ASSETS_MARKER} line in its head`);
  const indent = lines[at].slice(0, lines[at].indexOf('<'));
  lines.splice(
    at,
    1,
    `${indent}<script type="module" crossorigin src="/assets/${script}"></script>`,
    ...chunks.map((chunk) => `${indent}<link rel="modulepreload" crossorigin href="/assets/${chunk}" />`),
    `${indent}<link rel="stylesheet" crossorigin href="/assets/${style}" />`,
  );
  return Buffer.from(lines.join('\n'));
}

async function main() {
  const wanted = new Map();
  const importedChunks = new Map();
  for (const { entry, file } of SCRIPTS) {
    const path = join(src, entry);
    const { contents, chunks } = await bundle({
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
    importedChunks.set(file, chunks);
  }
  for (const { entry, file } of STYLES) {
    const { contents } = await bundle({
      entryPoints: [join(src, entry)],
      outfile: join(out, 'assets', file),
      bundle: true,
      minify: false,
    });
    wanted.set(join('assets', file), contents);
  }
  for (const { page, script, style } of PAGES) {
    const markup = readFileSync(join(src, page.entry), 'utf8');
    const assets = { script: script.file, chunks: importedChunks.get(script.file), style: style.file };
    wanted.set(page.file, pageWithAssets(page.entry, markup, assets));
  }
  for (const [name, path] of filesUnder(join(here, 'public'))) wanted.set(name, readFileSync(path));
  syncInto(out, wanted);
}

await main();
