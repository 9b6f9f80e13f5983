// Shortening a text at its end: whole characters only (grapheme clusters, so
// no emoji or accent is split), at a word break where the script has them,
// ending with "…". Only the start of a text is looked at, so an outsized text
// costs no more than what is kept of it.

const ellipsis = '…';

// Scripts written without spaces between words break between any two
// characters; so does their punctuation.
const breaksAnywhere =
  /[\p{Script=Han}\p{Script=Hiragana}\p{Script=Katakana}\p{Script=Bopomofo}\u3000-\u303f\uff00-\uffef]/u;

function segmenter(granularity) {
  return typeof Intl.Segmenter === 'function' ? new Intl.Segmenter(undefined, { granularity }) : null;
}

const graphemeSegmenter = segmenter('grapheme');
const wordSegmenter = segmenter('word');

// Where the text's characters end (code unit offsets, ascending), lazily.
function* characterEnds(text) {
  if (graphemeSegmenter) {
    for (const { index, segment } of graphemeSegmenter.segment(text)) yield index + segment.length;
  } else {
    let end = 0;
    for (const character of text) yield (end += character.length);
  }
}

// The offsets up to `last` at which a cut falls on a word break.
function wordBreaks(text, last) {
  const breaks = new Set();
  if (wordSegmenter) {
    for (const { index } of wordSegmenter.segment(text)) {
      if (index > last) break;
      breaks.add(index);
    }
  } else {
    for (const match of text.slice(0, last + 1).matchAll(/\s+/gu)) breaks.add(match.index);
  }
  return breaks;
}

// How good a cut after a character is, worst first: none; at a break inside
// a run without spaces (at a hyphen, or before punctuation); between words
// but after punctuation; between words (at a space, or beside a letter of a
// script without spaces) after a word's end.
const breakLevel = Object.freeze({ none: 0, inWord: 1, afterPunctuation: 2, word: 3 });

const space = /\s/u;
const wordCharacter = /[\p{L}\p{N}\p{M}]/u;
// Letters of the scripts without spaces, not their punctuation.
const unspacedLetter = /[\p{Script=Han}\p{Script=Hiragana}\p{Script=Katakana}\p{Script=Bopomofo}]/u;
// Closing brackets and quotes end a text as well as a word does.
const closing = /[\p{Pe}\p{Pf}]/u;
// Punctuation that ends a word where a space or the text's end follows it
// ("job, then"), not within a run ("example.com/a").
const wordEnding = /[\p{Po}\p{Pe}\p{Pf}]/u;

// What the text may be cut to, for its first `limit` characters: where each
// ends and how good a cut after it is (breakLevel). `count` is the text's
// number of characters when it has no more than `limit`, else Infinity.
export function cutPlan(text, limit = Infinity) {
  const ends = [];
  for (const end of characterEnds(text)) {
    ends.push(end);
    if (ends.length > limit + 1) break; // two more, to see what follows the last
  }
  const complete = (ends.at(-1) ?? 0) === text.length;
  const breaks = wordBreaks(text, ends.at(-1) ?? 0);
  // '' past the text's end; null past what was looked at.
  const characterAt = (i) => {
    if (i < ends.length) return text.slice(i === 0 ? 0 : ends[i - 1], ends[i]);
    return complete ? '' : null;
  };
  const breakAfter = [];
  let lastShown = ''; // the last character that is not a space, so far
  for (let i = 0; i < Math.min(ends.length, limit); i += 1) {
    const before = characterAt(i);
    const after = characterAt(i + 1) ?? '';
    const next = characterAt(i + 2);
    if (!space.test(before)) lastShown = before;
    const isBreak =
      breaks.has(ends[i]) || breaksAnywhere.test(before) || breaksAnywhere.test(after) || space.test(after);
    const betweenWords =
      space.test(before) ||
      space.test(after) ||
      unspacedLetter.test(before) ||
      unspacedLetter.test(after) ||
      (wordEnding.test(after) && next !== null && (next === '' || space.test(next)));
    const endsWord = wordCharacter.test(lastShown) || closing.test(lastShown);
    if (!isBreak) breakAfter.push(breakLevel.none);
    else if (!betweenWords) breakAfter.push(breakLevel.inWord);
    else breakAfter.push(endsWord ? breakLevel.word : breakLevel.afterPunctuation);
  }
  return { text, ends, breakAfter, count: complete ? ends.length : Infinity };
}

// The planned text kept to at most `keep` characters (no more than the plan
// covers): whole when it has no more; otherwise cut after the last break
// between words among them that keeps at least half of them, or, without
// one, after the last such break of the next level down; without any (a
// long word or address), inside the word; then "…".
export function cutTo(plan, keep) {
  if (keep >= plan.count) return plan.text;
  const most = Math.min(Math.max(0, Math.floor(keep)), plan.breakAfter.length);
  const least = Math.max(1, Math.ceil(most / 2));
  const lastBreak = (level) => {
    for (let i = most; i >= least; i -= 1) if (plan.breakAfter[i - 1] >= level) return i;
    return 0;
  };
  const kept =
    lastBreak(breakLevel.word) || lastBreak(breakLevel.afterPunctuation) || lastBreak(breakLevel.inWord) || most;
  const head = kept === 0 ? '' : plan.text.slice(0, plan.ends[kept - 1]);
  return head.trimEnd() + ellipsis;
}
