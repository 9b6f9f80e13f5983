// The speech bubble: the page's only text surface. Every text goes through
// showBubble; the last call decides the content and when it hides.
import { bubbleShift, bubbleSpan, bubbleSpanWidth, pxOneDecimal } from './bubble-layout.js';
import { timerDelay } from '../../shared/timer-delay.js';

const sideInset = 6;
const tailInset = 10;

// state: the page state (settings, layout, flags); bubbleEl: the bubble;
// doc: makes the bubble's lines; win: innerWidth; timers: setTimeout,
// clearTimeout.
export function createBubble({ state, bubbleEl, doc, win, timers = globalThis }) {
  let bubbleHideTimer = null;

  function layoutBubble() {
    const inner = win.innerWidth;
    if (!inner) return;
    const { lo, hi } = bubbleSpan(inner, state.layout.spriteWidth, state.flags.edge, sideInset);
    bubbleEl.style.maxWidth = `${Math.min(state.layout.bubbleMaxWidth, bubbleSpanWidth(lo, hi))}px`;
    const width = bubbleEl.offsetWidth;
    const { shift, tail } = bubbleShift(inner, lo, hi, width, tailInset);
    bubbleEl.style.setProperty('--shift', pxOneDecimal(shift));
    bubbleEl.style.setProperty('--tail-shift', pxOneDecimal(tail));
  }

  function showBubble(text, ms, sub) {
    bubbleEl.replaceChildren();
    const main = doc.createElement('div');
    main.textContent = text;
    bubbleEl.append(main);
    if (typeof sub === 'string' && sub !== '') {
      const subLine = doc.createElement('div');
      subLine.className = 'sub';
      subLine.textContent = sub;
      bubbleEl.append(subLine);
    }
    layoutBubble();
    bubbleEl.classList.add('show');
    timers.clearTimeout(bubbleHideTimer);
    bubbleHideTimer = timers.setTimeout(() => {
      bubbleHideTimer = null;
      bubbleEl.classList.remove('show');
    }, timerDelay(ms));
  }

  // Hides the bubble at once; its pending hide timer then finds it hidden.
  function hideBubble() {
    bubbleEl.classList.remove('show');
  }

  function applySettings() {
    const settings = state.settings;
    bubbleEl.setAttribute('data-style', String(settings.bubble_style));
    const scale = settings.bubble_scale;
    bubbleEl.style.setProperty('--bubble-scale', scale ? String(scale) : '1');
    layoutBubble();
  }

  return { layoutBubble, showBubble, hideBubble, applySettings };
}
