// An npm package from node_modules (npm ci), else from Debian's package of
// it (esbuild, node-ws), for a build or test without the npm registry.
// Debian keeps its Node modules in folders that only CommonJS lookups
// search, and only under Debian's own Node: they are looked for here.
import { existsSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { arch, env as processEnv } from 'node:process';

// Node's name of the machine → Debian's multiarch triplet.
const MULTIARCH = {
  x64: 'x86_64-linux-gnu',
  arm64: 'aarch64-linux-gnu',
  arm: 'arm-linux-gnueabihf',
  ia32: 'i386-linux-gnu',
  ppc64: 'powerpc64le-linux-gnu',
  riscv64: 'riscv64-linux-gnu',
  s390x: 's390x-linux-gnu',
  loong64: 'loongarch64-linux-gnu',
  mips64el: 'mips64el-linux-gnuabi64',
};

// Debian's folders of Node modules, the architecture's first.
export function systemModuleDirs(env = processEnv) {
  const triplet = env.DEB_HOST_MULTIARCH || MULTIARCH[arch];
  return [...(triplet ? [`/usr/lib/${triplet}/nodejs`] : []), '/usr/share/nodejs', '/usr/lib/nodejs'];
}

// The package `name`; `beforeLoad(dir)` runs before one is loaded from
// Debian's folder `dir`.
export async function importPackage(name, { beforeLoad = () => {} } = {}) {
  try {
    return await import(name);
  } catch (err) {
    if (err?.code !== 'ERR_MODULE_NOT_FOUND') throw err;
  }
  const dirs = systemModuleDirs();
  const require = createRequire(import.meta.url);
  for (const dir of dirs) {
    if (!existsSync(join(dir, name, 'package.json'))) continue;
    beforeLoad(dir);
    return require(join(dir, name));
  }
  throw new Error(`${name} is neither in node_modules (npm ci) nor in ${dirs.join(', ')} (Debian's package of it)`);
}
