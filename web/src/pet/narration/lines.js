// Line pools.
export const linePools = {};
export async function loadLines() {}
export function pickLine() { return null; }
