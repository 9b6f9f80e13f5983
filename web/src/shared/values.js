// How the page reads loosely typed values from hosts, test commands and files.

// The value as text; fallback for a missing value (undefined or null).
export function textOr(value, fallback = '') {
  return value === undefined || value === null ? fallback : String(value);
}

// The values that count as "nothing given": missing, false, 0 and ''.
export function isEmptyValue(value) {
  return value === undefined || value === null || value === false || value === 0 || value === '';
}
