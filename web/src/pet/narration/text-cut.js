// Shortening a text at its end: whole characters only (grapheme clusters, so
// no emoji or accent is split), at a word break where the script has them,
// ending with "…". Only the start of a text is looked at, so an outsized text
// costs no more than what is kept of it.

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

// What the text may be cut to, for its first `limit` characters: where each
// ends and whether a cut after it falls on a break. `count` is the text's
// number of characters when it has no more than `limit`, else Infinity.
export function cutPlan(text, limit = Infinity) {
  const ends = [];
  for (const end of characterEnds(text)) {
    ends.push(end);
    if (ends.length > limit) break; // one more, to see what follows the last
  }
  const complete = (ends.at(-1) ?? 0) === text.length;
  const breaks = wordBreaks(text, ends.at(-1) ?? 0);
  const characterAt = (i) => text.slice(i === 0 ? 0 : ends[i - 1], ends[i]);
  const atBreak = [];
  for (let i = 0; i < Math.min(ends.length, limit); i += 1) {
    atBreak.push(
      breaks.has(ends[i]) ||
        breaksAnywhere.test(characterAt(i)) ||
        (i + 1 < ends.length && breaksAnywhere.test(characterAt(i + 1))),
    );
  }
  return { text, ends, atBreak, count: complete ? ends.length : Infinity };
}

// The planned text kept to at most `keep` characters (no more than the plan
// covers): whole when it has no more; otherwise cut after the last break
// among them, unless that loses more than half of them (a long word or
// address is cut inside), then "…".
export function cutTo(plan, keep) {
  if (keep >= plan.count) return plan.text;
  let kept = Math.min(Math.max(0, Math.floor(keep)), plan.atBreak.length);
  for (let i = kept; i > Math.ceil(kept / 2); i -= 1) {
    if (plan.atBreak[i - 1]) {
      kept = i;
      break;
    }
  }
  const head = kept === 0 ? '' : plan.text.slice(0, plan.ends[kept - 1]);
  return head.trimEnd() + ellipsis;
}
