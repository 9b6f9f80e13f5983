// The settings page's record, its five bubble styles and the pure mapping
// between record values and the page's controls.
import { DEFAULT_SETTINGS } from '../shared/settings-record.js';
import { bubbleStyleNames, scaleLimitHintText, secondsText } from './texts.js';

export function defaultSettings() {
  return { ...DEFAULT_SETTINGS };
}

export const bubbleStyles = Object.freeze([
  { id: 'classic', name: bubbleStyleNames.classic },
  { id: 'dark', name: bubbleStyleNames.dark },
  { id: 'glass', name: bubbleStyleNames.glass },
  { id: 'note', name: bubbleStyleNames.note },
  { id: 'pixel', name: bubbleStyleNames.pixel },
]);

// A scale of the record as the value of a percent slider with the given
// bounds: the scale in force, bounded as the pet window's layout bounds it.
// A scale too large to be a percentage (1e308 × 100 is Infinity) is the top,
// not the midpoint a range input falls back to for a value it cannot read.
export function scaleToSlider(scale, min = 50, max = 200) {
  const percent = Math.round(Number(scale) * 100);
  if (Number.isNaN(percent)) return min;
  return Math.min(Math.max(percent, min), max);
}

export function sliderToScale(value) {
  return Number(value) / 100;
}

export function percentLabel(sliderValue) {
  return `${sliderValue}%`;
}

export function bubbleMsLabel(ms) {
  return secondsText((ms / 1000).toFixed(1));
}

// Slider bounds and hint from the answer of size_limits; null when the answer
// is not the expected three numbers, so the markup's bounds stay.
export function sizeSliderBounds(answer) {
  if (!Array.isArray(answer) || answer.length < 3) return null;
  const [min, maxPet, maxBubble] = answer.map(Number);
  if (![min, maxPet, maxBubble].every(Number.isFinite)) return null;
  const petMax = Math.floor(maxPet * 100);
  return {
    min: Math.round(min * 100),
    petMax,
    bubbleMax: Math.round(maxBubble * 100),
    hint: maxPet < 1.99 ? scaleLimitHintText(petMax) : null,
  };
}

// The lines hint's two path parts for the rendezvous directory the native
// side resolved: the data folder, then the directory's name with lines.json.
// Null when the directory is not known, so the markup's default path stays.
export function linesFileHint(rendezvousDir) {
  if (typeof rendezvousDir !== 'string') return null;
  const dir = rendezvousDir.replace(/\/+$/, '');
  const cut = dir.lastIndexOf('/');
  if (cut < 0 || cut === dir.length - 1) return null;
  return { folder: dir.slice(0, cut) || '/', file: `${dir.slice(cut + 1)}/lines.json` };
}

// The threshold field's text as a new threshold, or the old one when the
// entry is refused. An empty field reads as 0.
export function parseThreshold(text, previous) {
  const value = Number(String(text ?? '').trim() === '' ? 0 : text);
  return Number.isFinite(value) && value >= 0 ? value : previous;
}

export function thresholdText(threshold) {
  return String(threshold);
}
