// The speech bubble: the page's only text surface. Every text goes through
// showBubble; the last call decides the content and when it hides. Texts
// from outside are isolated for bidirectional layout and, when the bubble
// would reach past the window's top, shortened at their end until it fits.
import {
  bubbleShift,
  bubbleSpan,
  bubbleSpanWidth,
  halfExtent,
  keepsHi,
  pxOneDecimal,
  shadowReach,
  tiltRise,
  tiltSpread,
} from './bubble-layout.js';
import { bubbleParts, isOutside } from './bubble-text.js';
import { cutPlan, cutTo } from './text-cut.js';
import { timerDelay } from '../../shared/timer-delay.js';

const sideInset = 6;
const tailInset = 10;
// Kept between the bubble's top and the window's top, for rounding.
const topClearance = 1;
// The first cap tried on the outside texts' length when they do not fit whole.
const firstCap = 64;

const pixels = (value) => Number.parseFloat(value) || 0;

/**
 * @typedef {object} BubbleParts
 * @property {PageState} state
 * @property {HTMLElement} bubbleEl
 * @property {PageDocument} doc
 * @property {Window} win
 * @property {Timers} [timers]
 */

/** @param {BubbleParts} parts */
export function createBubble({ state, bubbleEl, doc, win, timers = globalThis }) {
  let bubbleHideTimer = null;
  // The markup's look holds until the start gives the bubble the settings.
  let settingsGiven = false;
  // The outside texts of the current content, each with the element that
  // shows it, as given: a new layout fits them again from the whole text.
  let outsideTexts = [];
  // Told each time a bubble shows: a later part that may learn something
  // new of the window for its layout.
  const showListeners = [];
  // Told whenever the box the bubble draws in may have changed.
  const changeListeners = [];
  // The bubble's shift from its centred place, as last laid out.
  let shift = 0;

  // A block of the bubble; each outside text in an isolating element of its own.
  function makeBlock(text, className) {
    const block = doc.createElement('div');
    if (className) block.className = className;
    const parts = bubbleParts(text);
    if (!parts.some(isOutside)) {
      block.textContent = parts.join('');
      return block;
    }
    for (const part of parts) {
      if (!isOutside(part)) {
        block.append(part);
        continue;
      }
      const isolate = doc.createElement('bdi');
      isolate.textContent = part.outside;
      outsideTexts.push({ text: part.outside, element: isolate, plan: null });
      block.append(isolate);
    }
    return block;
  }

  function tiltDegrees() {
    const value = win.getComputedStyle?.(bubbleEl).getPropertyValue('--tilt') ?? '';
    const degrees = Number.parseFloat(String(value).trim());
    return Number.isFinite(degrees) ? degrees : 0;
  }

  // Whether the bubble, as laid out now and turned by its tilt, starts inside
  // the window.
  function fitsBelowTop(tilt) {
    const rise = tiltRise(bubbleEl.offsetWidth, bubbleEl.offsetHeight, tilt);
    return bubbleEl.offsetTop - rise >= topClearance;
  }

  // Every outside text kept to at most `keep` characters; Infinity keeps all.
  function keepOutside(keep) {
    for (const outside of outsideTexts) {
      const shown = keep === Infinity ? outside.text : cutTo(outside.plan, keep);
      if (outside.element.textContent !== shown) outside.element.textContent = shown;
    }
  }

  // Whether the bubble fits with every outside text kept to at most `keep`
  // characters (Infinity: whole), each planned as far as that needs.
  function fitsKeeping(keep, tilt) {
    if (keep !== Infinity) {
      for (const outside of outsideTexts) {
        if (!outside.plan || outside.plan.breakAfter.length < Math.min(keep, outside.plan.count)) {
          outside.plan = cutPlan(outside.text, keep);
        }
      }
    }
    keepOutside(keep);
    return fitsBelowTop(tilt);
  }

  // Shortens the outside texts, the longest first, to the most that lets the
  // bubble fit: one common cap on their length. The cap grows by doubling
  // from a small one until the bubble no longer fits, then is found by
  // halving, so an outsized text is never laid out or planned whole. Before
  // the first layout the bubble is not yet anchored above her, so it is left
  // as it is.
  function fitContent(spriteWidth) {
    if (outsideTexts.length === 0) return;
    if (!spriteWidth) {
      keepOutside(Infinity);
      return;
    }
    const tilt = tiltDegrees();
    // Code units: a text no longer than the cap is whole under it.
    const longest = Math.max(...outsideTexts.map((outside) => outside.text.length));
    let fitting = 0;
    let failing;
    for (let cap = firstCap; failing === undefined; cap *= 2) {
      if (cap >= longest) {
        if (fitsKeeping(Infinity, tilt)) return;
        failing = longest;
      } else if (fitsKeeping(cap, tilt)) {
        fitting = cap;
      } else {
        failing = cap;
      }
    }
    let high = failing - 1;
    while (fitting < high) {
      const middle = Math.ceil((fitting + high) / 2);
      if (fitsKeeping(middle, tilt)) fitting = middle;
      else high = middle - 1;
    }
    fitsKeeping(fitting, tilt);
  }

  // How far the bubble's drawing reaches past its box's sides: its shadow,
  // and half the tail's width (the tail's centre stays that far inside).
  function drawnReach() {
    const shadow = shadowReach(win.getComputedStyle?.(bubbleEl).boxShadow);
    const tail = win.getComputedStyle?.(bubbleEl, '::after');
    if (!tail) return { ...shadow, tail: 0 };
    const width = pixels(tail.width) + pixels(tail.borderLeftWidth) + pixels(tail.borderRightWidth);
    const height = pixels(tail.height) + pixels(tail.borderTopWidth) + pixels(tail.borderBottomWidth);
    return { ...shadow, tail: halfExtent(width, height, tail.transform) };
  }

  function setMaxWidth(maxWidth, lo, hi) {
    bubbleEl.style.maxWidth = `${Math.min(maxWidth, bubbleSpanWidth(lo, hi))}px`;
  }

  // Everything the layout depends on, read afresh at each layout; besides
  // these, only what the style sheet then draws (shadow, tail, tilt) and the
  // content. Each arrives on its own channel, whose owner writes it and then
  // calls layoutBubble:
  //   inner: the window's width (the window's resize, and her window shown);
  //   spriteWidth, maxWidth: InitInfo (the start, and "layout-changed" through
  //     placement);
  //   edge, shown: the docked side and the part of the window its monitor
  //     shows (placement);
  //   style, scale: the settings in force (the start, and "settings-changed"),
  //     null until given.
  function layoutInputs() {
    const { spriteWidth, bubbleMaxWidth, shownPart } = state.layout;
    const settings = settingsGiven ? state.settings : null;
    return {
      inner: win.innerWidth,
      spriteWidth,
      maxWidth: bubbleMaxWidth,
      edge: state.flags.edge,
      shown: shownPart,
      style: settings && String(settings.bubble_style),
      scale: settings && (settings.bubble_scale ? String(settings.bubble_scale) : '1'),
    };
  }

  // Written only when they change: the layout runs on every show.
  function applyStyle({ style, scale }) {
    if (style === null) return;
    if (bubbleEl.getAttribute('data-style') !== style) bubbleEl.setAttribute('data-style', style);
    if (bubbleEl.style.getPropertyValue('--bubble-scale') !== scale) bubbleEl.style.setProperty('--bubble-scale', scale);
  }

  // The one entry point that lays the bubble out again, whichever of its
  // inputs changed. The span leaves room for the bubble's shadow on both
  // sides, so that neither the window's side nor the monitor's edge cuts it.
  function layoutBubble() {
    const inputs = layoutInputs();
    applyStyle(inputs);
    const { inner, shown } = inputs;
    if (!inner) return;
    const reach = drawnReach();
    let { lo, hi } = bubbleSpan(inner, inputs.spriteWidth, inputs.edge, sideInset, shown, reach);
    setMaxWidth(inputs.maxWidth, lo, hi);
    fitContent(inputs.spriteWidth);
    // A turned bubble reaches a little past its sides too; it is laid out
    // again when that leaves it too wide.
    const tilt = tiltDegrees();
    if (tilt !== 0) {
      const spread = Math.ceil(tiltSpread(bubbleEl.offsetWidth, bubbleEl.offsetHeight, tilt));
      lo += spread;
      hi -= spread;
      if (bubbleEl.offsetWidth > hi - lo) {
        setMaxWidth(inputs.maxWidth, lo, hi);
        fitContent(inputs.spriteWidth);
      }
    }
    const width = bubbleEl.offsetWidth;
    const keepHi = keepsHi(inner, shown);
    const placed = bubbleShift(inner, lo, hi, width, Math.max(tailInset, reach.tail), keepHi);
    shift = placed.shift;
    bubbleEl.style.setProperty('--shift', pxOneDecimal(placed.shift));
    bubbleEl.style.setProperty('--tail-shift', pxOneDecimal(placed.tail));
    if (isShown()) tellChanged();
  }

  function isShown() {
    return bubbleEl.classList.contains('show');
  }

  function tellChanged() {
    for (const listener of changeListeners) listener();
  }

  // The box the bubble draws in while it shows, in the window's CSS px, as it
  // stands once its show transition has ended: its box moved by its shift
  // and turned by its tilt, with its tail below; its shadow is left out.
  // Null while it is hidden.
  function shownBox() {
    if (!isShown()) return null;
    const width = bubbleEl.offsetWidth;
    const height = bubbleEl.offsetHeight;
    const tilt = tiltDegrees();
    const spread = tiltSpread(width, height, tilt);
    const rise = tiltRise(width, height, tilt);
    // The turned tail's centre sits on the box's bottom edge; a pixel more
    // for the tilt that moves it.
    const tailDrop = drawnReach().tail + 1;
    return {
      x: bubbleEl.offsetLeft - width / 2 + shift - spread,
      y: bubbleEl.offsetTop - rise,
      w: width + 2 * spread,
      h: height + 2 * rise + tailDrop,
    };
  }

  // text and sub: bubble texts (her words as strings, outside texts marked).
  function showBubble(text, ms, sub) {
    outsideTexts = [];
    const blocks = [makeBlock(text)];
    if (bubbleParts(sub).length > 0) blocks.push(makeBlock(sub, 'sub'));
    bubbleEl.replaceChildren(...blocks);
    layoutBubble();
    bubbleEl.classList.add('show');
    for (const listener of showListeners) listener();
    tellChanged();
    timers.clearTimeout(bubbleHideTimer);
    bubbleHideTimer = timers.setTimeout(() => {
      bubbleHideTimer = null;
      hideBubble();
    }, timerDelay(ms));
  }

  // Hides the bubble at once; its pending hide timer then finds it hidden.
  function hideBubble() {
    if (!isShown()) return;
    bubbleEl.classList.remove('show');
    tellChanged();
  }

  // The settings channel: from now on the bubble draws with the page
  // state's settings.
  function applySettings() {
    settingsGiven = true;
    layoutBubble();
  }

  function onShow(listener) {
    showListeners.push(listener);
  }

  function onChange(listener) {
    changeListeners.push(listener);
  }

  return { layoutBubble, showBubble, hideBubble, applySettings, onShow, onChange, shownBox };
}
