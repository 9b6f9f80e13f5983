// The motion grid: one button per entry of the motion list, grouped by pool.
import { holdsLastFrameNoteText, loopNoteText, poolTitles } from './texts.js';

const MOTION_LIST_URL = '/动作/index.json';

export function poolTitle(pool) {
  return Object.hasOwn(poolTitles, pool) ? poolTitles[pool] : String(pool);
}

// Pools in the order of their first entries, entries in list order.
export function groupByPool(entries) {
  const groups = new Map();
  for (const entry of entries) {
    if (entry === null || typeof entry !== 'object') continue;
    const pool = entry.pool;
    if (!groups.has(pool)) groups.set(pool, []);
    groups.get(pool).push(entry);
  }
  return [...groups].map(([pool, members]) => ({ pool, entries: members }));
}

export function motionAnnotation(entry) {
  const notes = [];
  if (entry.next) notes.push(`→ ${entry.next}`);
  if (entry.role === 'loop') notes.push(loopNoteText);
  if (entry.hold === true) notes.push(holdsLastFrameNoteText);
  return notes.join(' · ');
}

export function playPayload(entry, mirror) {
  return { cmd: 'play', id: entry.id, mirror: Boolean(mirror), loop: entry.role === 'loop' };
}

export function buildMotionGrid(doc, actions, entries, onPlay) {
  actions.replaceChildren();
  for (const { pool, entries: members } of groupByPool(entries)) {
    // The heading spans its row of the grid; the pool's buttons follow it.
    const heading = doc.createElement('div');
    heading.className = 'pool';
    heading.textContent = poolTitle(pool);
    actions.append(heading);
    for (const entry of members) {
      const button = doc.createElement('button');
      button.textContent = String(entry.id);
      const note = motionAnnotation(entry);
      if (note) {
        const small = doc.createElement('small');
        small.textContent = note;
        button.append(small);
      }
      button.addEventListener('click', () => onPlay(entry));
      actions.append(button);
    }
  }
}

export async function loadMotionList(fetchImpl) {
  // No status check: the app scheme's answers need not carry one; a missing
  // list fails to parse instead.
  const response = await fetchImpl(MOTION_LIST_URL);
  const entries = await response.json();
  if (!Array.isArray(entries)) throw new Error('motion list is not an array');
  return entries;
}
