// The status line. A passing text clears itself 2500 ms after the last one;
// a lasting text (a save that failed) stays until it is dropped, and shows
// again once a passing text over it has cleared.

const STATUS_CLEAR_MS = 2500;

/**
 * @param {(text: string) => void} setText
 * @param {Timers} [timers]
 */
export function createStatusLine(setText, timers = globalThis) {
  let clearTimer = null;
  let lasting = '';

  function cancelClearing() {
    if (clearTimer === null) return;
    timers.clearTimeout(clearTimer);
    clearTimer = null;
  }

  return {
    show(text) {
      cancelClearing();
      setText(text);
      clearTimer = timers.setTimeout(() => {
        clearTimer = null;
        setText(lasting);
      }, STATUS_CLEAR_MS);
    },
    hold(text) {
      cancelClearing();
      lasting = text;
      setText(text);
    },
    drop() {
      if (lasting === '') return;
      lasting = '';
      if (clearTimer === null) setText('');
    },
  };
}
