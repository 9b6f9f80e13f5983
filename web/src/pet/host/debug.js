// Debug channel carried on the host connections (stub).
export const debugTypes = new Set();
export function handleDebugRequest() {}
