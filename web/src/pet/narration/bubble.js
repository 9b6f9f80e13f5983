// The speech bubble: the page's only text surface. Every text goes through
// showBubble; the last call decides the content and when it hides.
import { bubbleMaxWidth, spriteWidth, stageFlags } from '../stage/display.js';
import { bubbleEl } from '../stage/elements.js';
import { petSettings } from '../stage/start.js';
import { bubbleShift, bubbleSpan, bubbleSpanWidth, pxOneDecimal } from './bubble-layout.js';
import { timerDelay } from '../../shared/timer-delay.js';

const sideInset = 6;
const tailInset = 10;

let bubbleHideTimer = null;

export { bubbleShift, bubbleSpan, bubbleSpanWidth };

export function layoutBubble() {
  const inner = globalThis.innerWidth;
  if (!inner) return;
  const { lo, hi } = bubbleSpan(inner, spriteWidth, stageFlags.edge, sideInset);
  bubbleEl.style.maxWidth = `${Math.min(bubbleMaxWidth, bubbleSpanWidth(lo, hi))}px`;
  const width = bubbleEl.offsetWidth;
  const { shift, tail } = bubbleShift(inner, lo, hi, width, tailInset);
  bubbleEl.style.setProperty('--shift', pxOneDecimal(shift));
  bubbleEl.style.setProperty('--tail-shift', pxOneDecimal(tail));
}

export function showBubble(text, ms, sub) {
  bubbleEl.replaceChildren();
  const main = document.createElement('div');
  main.textContent = text;
  bubbleEl.append(main);
  if (typeof sub === 'string' && sub !== '') {
    const subLine = document.createElement('div');
    subLine.className = 'sub';
    subLine.textContent = sub;
    bubbleEl.append(subLine);
  }
  layoutBubble();
  bubbleEl.classList.add('show');
  clearTimeout(bubbleHideTimer);
  bubbleHideTimer = setTimeout(() => {
    bubbleHideTimer = null;
    bubbleEl.classList.remove('show');
  }, timerDelay(ms));
}

export function applySettings() {
  bubbleEl.setAttribute('data-style', String(petSettings.bubble_style));
  const scale = petSettings.bubble_scale;
  bubbleEl.style.setProperty('--bubble-scale', scale ? String(scale) : '1');
  layoutBubble();
}
