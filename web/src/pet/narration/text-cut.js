// Shortening a text at its end: whole characters only (grapheme clusters, so
// no emoji or accent is split), at a word break where the script has them,
// ending with "…".

export const ellipsis = '…';

// Scripts written without spaces between words break between any two
// characters; so does their punctuation.
const breaksAnywhere =
  /[\p{Script=Han}\p{Script=Hiragana}\p{Script=Katakana}\p{Script=Bopomofo}\u3000-\u303f\uff00-\uffef]/u;

function segmenter(granularity) {
  return typeof Intl.Segmenter === 'function' ? new Intl.Segmenter(undefined, { granularity }) : null;
}

const graphemeSegmenter = segmenter('grapheme');
const wordSegmenter = segmenter('word');

// Where the text's characters end (code unit offsets, ascending).
function characterEnds(text) {
  const ends = [];
  if (graphemeSegmenter) {
    for (const { index, segment } of graphemeSegmenter.segment(text)) ends.push(index + segment.length);
  } else {
    let end = 0;
    for (const character of text) ends.push((end += character.length));
  }
  return ends;
}

// The offsets at which a cut falls on a word break.
function wordBreaks(text) {
  const breaks = new Set();
  if (wordSegmenter) {
    for (const { index } of wordSegmenter.segment(text)) breaks.add(index);
  } else {
    for (const match of text.matchAll(/\s+/gu)) breaks.add(match.index);
  }
  return breaks;
}

// What a text may be cut to: `count` characters, each with the offset where
// it ends and whether a cut after it falls on a break.
export function cutPlan(text) {
  const ends = characterEnds(text);
  const breaks = wordBreaks(text);
  const atBreak = ends.map(
    (end, i) =>
      breaks.has(end) ||
      breaksAnywhere.test(text.slice(i === 0 ? 0 : ends[i - 1], end)) ||
      (end < text.length && breaksAnywhere.test(text.slice(end, ends[i + 1]))),
  );
  return { text, ends, atBreak, count: ends.length };
}

// The planned text kept to at most `keep` characters: whole when it has no
// more; otherwise cut after the last break among them, unless that loses
// more than half of them (a long word or address is cut inside), then "…".
export function cutTo(plan, keep) {
  if (keep >= plan.count) return plan.text;
  let kept = Math.max(0, Math.floor(keep));
  for (let i = kept; i > Math.ceil(kept / 2); i -= 1) {
    if (plan.atBreak[i - 1]) {
      kept = i;
      break;
    }
  }
  const head = kept === 0 ? '' : plan.text.slice(0, plan.ends[kept - 1]);
  return head.trimEnd() + ellipsis;
}
