// The line pools: the user's lines.json replaces the built-in file as a
// whole; a pick never repeats the pool's previous text while another exists.
import { createFaultReport } from '../../shared/fault-report.js';
import { isEmptyValue } from '../../shared/values.js';
import { linesPath } from '../assets.js';
import { fromOutside } from './bubble-text.js';

const poolNames = ['done', 'error', 'canceled', 'start', 'long', 'streak', 'low-balance'];

function isLineEntry(value) {
  return (
    value !== null &&
    typeof value === 'object' &&
    typeof value.t === 'string' &&
    typeof value.face === 'string'
  );
}

/**
 * @typedef {object} LinesParts
 * @property {PageState} state
 * @property {Invoke} invoke
 * @property {FetchImpl} fetchImpl
 * @property {() => number} [random]
 * @property {FaultReport} [faults]
 */

/** @param {LinesParts} parts */
export function createLines({ state, invoke, fetchImpl, random = Math.random, faults = createFaultReport() }) {
  const linePools = new Map();
  const lastLineText = new Map();
  // The user's own lines are texts from outside; the built-in ones are hers.
  let userLines = false;

  async function userLinesFile() {
    try {
      const text = await invoke('get_lines');
      if (typeof text !== 'string' || text === '') return undefined;
      return JSON.parse(text);
    } catch (err) {
      // No user file, or one that is not JSON: the built-in lines stand.
      if (!(err instanceof SyntaxError)) faults.unlessRefusal('user lines not read', err);
      return undefined;
    }
  }

  function fillPools(file) {
    linePools.clear();
    for (const name of poolNames) {
      const pool = file?.[name];
      if (!Array.isArray(pool)) continue;
      const kept = pool.filter(isLineEntry);
      if (kept.length > 0) linePools.set(name, kept);
    }
  }

  async function loadLines() {
    let file = await userLinesFile();
    // A user file that is an empty value stands for "no user file".
    const fromUser = !isEmptyValue(file);
    if (!fromUser) {
      try {
        const response = await fetchImpl(linesPath);
        file = await response.json();
      } catch (err) {
        faults.unlessRefusal('built-in lines not loaded', err);
        return;
      }
    }
    userLines = fromUser;
    fillPools(file);
  }

  // A picked line's text as a bubble text.
  function lineText(entry) {
    return userLines ? fromOutside(entry.t) : entry.t;
  }

  function pickLine(pool) {
    if (state.settings.lines === false) return null;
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

  return { linePools, fillPools, loadLines, pickLine, lineText };
}
