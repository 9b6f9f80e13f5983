// Working state and progress bubbles (stub).
export function setWorking() {}
export function handleProgress() {}
export function sayLine() { return false; }
