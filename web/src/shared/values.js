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

// A JSON value as text (textOr), cut as capText cuts it, but built from no
// more of the value than the kept text needs: arrays are joined with commas
// as String() joins them, whatever their size, and an object reads
// "[object Object]".
export function cappedText(value, max, fallback = '') {
  if (value === undefined || value === null) return fallback;
  if (typeof value === 'string') return capText(value, max);
  // Enough code units to hold `max` characters and show that more follow.
  const limit = 2 * max + 2;
  let head = '';
  const add = (text) => {
    head += text.slice(0, limit + 1 - head.length);
    return head.length > limit;
  };
  // Adds the item's text to the head; answers whether the head is full.
  const walk = (item) => {
    if (!Array.isArray(item)) {
      if (item === undefined || item === null) return false;
      return add(typeof item === 'object' ? '[object Object]' : String(item));
    }
    for (let i = 0; i < item.length; i += 1) {
      if ((i > 0 && add(',')) || walk(item[i])) return true;
    }
    return false;
  };
  walk(value);
  return capText(head, max);
}

// Whether the JSON value holds at most `budget` units: one for each value in
// it, and one for each character of its texts and keys. Looks no further
// than the budget.
function sizeAtMost(value, budget) {
  let left = budget;
  const walk = (item) => {
    left -= 1 + (typeof item === 'string' ? item.length : 0);
    if (left < 0) return false;
    if (item === null || typeof item !== 'object') return true;
    if (Array.isArray(item)) return item.every(walk);
    for (const key in item) {
      left -= key.length;
      if (left < 0 || !walk(item[key])) return false;
    }
    return true;
  };
  return walk(value);
}

// A JSON value that is passed on as it is, bounded: a text is cut as capText
// cuts it, an array or object larger than `max` units (sizeAtMost) becomes
// its cut text (cappedText), and anything else stays as it is.
export function cappedValue(value, max) {
  if (typeof value === 'string') return capText(value, max);
  if (value === null || typeof value !== 'object' || sizeAtMost(value, max)) return value;
  return cappedText(value, max);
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
