// The status line: a text that clears itself 2500 ms after the last one.

export const STATUS_CLEAR_MS = 2500;

export function createStatusLine(setText, timers = globalThis) {
  let clearTimer = null;
  return function showStatus(text) {
    setText(text);
    if (clearTimer !== null) timers.clearTimeout(clearTimer);
    clearTimer = timers.setTimeout(() => {
      clearTimer = null;
      setText('');
    }, STATUS_CLEAR_MS);
  };
}
