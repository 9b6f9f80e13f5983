// Browsers run a timer whose delay exceeds 2^31 - 1 ms at once; a bubble time
// of up to 2^32 - 1 ms must instead mean "shown for a very long time".
export const MAX_TIMER_DELAY_MS = 2 ** 31 - 1;

export function timerDelay(ms) {
  return Math.min(Math.max(0, ms), MAX_TIMER_DELAY_MS);
}
