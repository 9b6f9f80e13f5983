// Module resolve hook: swaps chosen source modules for test fakes.
let redirects = new Map();

export async function initialize(data) {
  redirects = new Map(data.redirects);
}

export async function resolve(specifier, context, nextResolve) {
  const resolved = await nextResolve(specifier, context);
  const target = redirects.get(resolved.url.split('?')[0]);
  return target ? { url: target, shortCircuit: true } : resolved;
}
