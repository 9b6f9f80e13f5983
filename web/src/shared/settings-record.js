// The user's settings record with its defaults, in the record's field order.
/** @type {Readonly<Settings>} */
export const DEFAULT_SETTINGS = Object.freeze({
  bubble_style: 'classic',
  bubble_ms: 5000,
  sound: true,
  pet_scale: 1.35,
  bubble_scale: 1.2,
  lines: true,
  balance_alert: true,
  balance_threshold: 5,
});
