// The settings as contracts/bridge.json writes them, for the tests that need
// every field or its default: a new setting reaches them from there.
import { readFileSync } from 'node:fs';

const contract = JSON.parse(readFileSync(new URL('../../contracts/bridge.json', import.meta.url), 'utf8'));

// Each setting's default, in the record's field order.
export const writtenDefaults = Object.freeze(
  Object.fromEntries(Object.entries(contract.settings).map(([key, setting]) => [key, setting.default])),
);
