// What a bubble says: her own words as plain strings, and texts from outside
// (a host's titles, labels, reasons and reports, the user's own lines) marked
// as such. The bubble isolates each outside text for bidirectional layout and,
// when it lacks room, shortens only those.

// A text from outside, as one part of a bubble text.
/** @returns {OutsideText} */
export function fromOutside(text) {
  return { outside: String(text) };
}

/**
 * @param {any} part
 * @returns {part is OutsideText}
 */
export function isOutside(part) {
  return part !== null && typeof part === 'object' && typeof part.outside === 'string';
}

// The parts of a bubble text, which is a string, an outside text, or a list
// of both; empty strings are left out.
/**
 * @param {BubbleText} text
 * @returns {(string | OutsideText)[]}
 */
export function bubbleParts(text) {
  if (Array.isArray(text)) return text.flatMap(bubbleParts);
  if (isOutside(text)) return text.outside === '' ? [] : [text];
  if (text === undefined || text === null) return [];
  const plain = String(text);
  return plain === '' ? [] : [plain];
}

// The bubble text as one string, as it reads unshortened.
export function plainText(text) {
  return bubbleParts(text)
    .map((part) => (isOutside(part) ? part.outside : part))
    .join('');
}
