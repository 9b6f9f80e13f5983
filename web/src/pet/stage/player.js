// Visual player: every picture on the stage goes through here.
export let currentMotion = null;
export let displayMode = 'idle';
export const motionLibrary = { byId: new Map(), byPool: new Map() };
export let blankFrames = 0;
export const normalStill = '/立绘/表情/平常.webp';
export const searchingStill = '/立绘/表情/寻找.webp';
export const dizzyStill = '/立绘/表情/晕.webp';
export const sitStill = '/立绘/表情/坐下.webp';
export const PlayOptions = Object.freeze({ loop: undefined, rate: undefined, mirror: false, onEnd: undefined });
export function setDisplayMode(mode) { displayMode = mode; }
export function setBlankFrames(n) { blankFrames = n; }
export function showStill() {}
export function playMotion() { return false; }
export function startRunCycle() {}
export function stopRunCycle() {}
export function pickMotion() { return undefined; }
export function randomBetween(min, max) { return min + Math.random() * (max - min); }
export async function loadMotions() {}
