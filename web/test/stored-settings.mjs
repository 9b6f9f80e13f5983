// A stored settings record unlike the defaults in every field, for the
// settings page's tests, both in Chromium and against stand-ins.
export const storedSettings = Object.freeze({
  bubble_style: 'note',
  bubble_ms: 5200,
  sound: false,
  pet_scale: 1.8,
  bubble_scale: 1.37,
  lines: false,
  balance_alert: false,
  balance_threshold: 12.5,
});
