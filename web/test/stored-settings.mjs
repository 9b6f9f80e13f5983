// A stored settings record unlike the defaults in every field, for the
// settings page's tests, both in Chromium and against stand-ins.
import { writtenDefaults } from './written-settings.mjs';

const storedValues = {
  bubble_style: 'note',
  bubble_ms: 5200,
  sound: false,
  pet_scale: 1.8,
  bubble_scale: 1.37,
  lines: false,
  balance_alert: false,
  balance_threshold: 12.5,
};

// In the written field order; a setting without a stored value of its own
// stops the tests here, by its name.
export const storedSettings = Object.freeze(
  Object.fromEntries(
    Object.entries(writtenDefaults).map(([key, fallback]) => {
      if (!Object.hasOwn(storedValues, key) || storedValues[key] === fallback) {
        throw new Error(`the stored settings need a value unlike the default for ${key}`);
      }
      return [key, storedValues[key]];
    }),
  ),
);
