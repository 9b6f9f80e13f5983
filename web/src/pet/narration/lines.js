// The line pools: the user's lines.json replaces the built-in file as a
// whole; a pick never repeats the pool's previous text while another exists.
import { invoke } from '../../bridge/core.js';
import { random } from '../stage/random.js';
import { petSettings } from '../stage/start.js';

export const poolNames = ['done', 'error', 'canceled', 'start', 'long', 'streak', 'low-balance'];

export const linePools = new Map();
const lastLineText = new Map();

function isLineEntry(value) {
  return (
    value !== null &&
    typeof value === 'object' &&
    typeof value.t === 'string' &&
    typeof value.face === 'string'
  );
}

async function userLinesFile() {
  try {
    const text = await invoke('get_lines');
    if (typeof text !== 'string' || text === '') return undefined;
    return JSON.parse(text);
  } catch {
    return undefined;
  }
}

// JSON values of the user file that stand for "no user file".
function isEmptyUserFile(value) {
  return value === undefined || value === null || value === false || value === 0 || value === '';
}

export function fillPools(file) {
  linePools.clear();
  for (const name of poolNames) {
    const pool = file?.[name];
    if (!Array.isArray(pool)) continue;
    const kept = pool.filter(isLineEntry);
    if (kept.length > 0) linePools.set(name, kept);
  }
}

export async function loadLines() {
  let file = await userLinesFile();
  if (isEmptyUserFile(file)) {
    try {
      const response = await fetch('/台词.json');
      file = await response.json();
    } catch {
      return;
    }
  }
  fillPools(file);
}

export function pickLine(pool) {
  if (petSettings.lines === false) return null;
  const entries = linePools.get(pool);
  if (!entries) return null;
  const last = lastLineText.get(pool);
  let candidates = entries;
  if (entries.length > 1 && typeof last === 'string' && last !== '') {
    candidates = entries.filter((entry) => entry.t !== last);
    if (candidates.length === 0) candidates = entries;
  }
  const entry = candidates[Math.floor(random() * candidates.length)];
  lastLineText.set(pool, entry.t);
  return entry;
}
