// How the page reads loosely typed values from hosts, test commands and files.

// The value as text; fallback for a missing value (undefined or null).
export function textOr(value, fallback = '') {
  return value === undefined || value === null ? fallback : String(value);
}

// The values that count as "nothing given": missing, false, 0 and ''.
export function isEmptyValue(value) {
  return value === undefined || value === null || value === false || value === 0 || value === '';
}

// The text cut to at most `max` characters (code points, so no character is
// split), ending in "…" when it was cut. Looks at no more of the text than it
// keeps, however long the text is.
export function capText(text, max) {
  let end = 0;
  for (let count = 0; count < max; count += 1) {
    if (end >= text.length) return text;
    const code = text.charCodeAt(end);
    end += code >= 0xd800 && code <= 0xdbff && end + 1 < text.length ? 2 : 1;
  }
  return end >= text.length ? text : text.slice(0, end) + '…';
}

// Whether the JSON text nests arrays and objects deeper than `limit` levels.
// A scan of the text, so a deep message is refused before the parser builds
// every level of it.
export function jsonNestsDeeperThan(text, limit) {
  let depth = 0;
  let inString = false;
  for (let i = 0; i < text.length; i += 1) {
    const code = text.charCodeAt(i);
    if (inString) {
      if (code === 0x5c) i += 1; // backslash: the next character is escaped
      else if (code === 0x22) inString = false;
    } else if (code === 0x22) {
      inString = true;
    } else if (code === 0x5b || code === 0x7b) {
      depth += 1;
      if (depth > limit) return true;
    } else if (code === 0x5d || code === 0x7d) {
      depth -= 1;
    }
  }
  return false;
}
