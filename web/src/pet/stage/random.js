// The page's one source of uniform random numbers in [0, 1). Tests swap it.
let source = Math.random;

export function random() {
  return source();
}

export function setRandomSource(fn) {
  source = fn ?? Math.random;
}
