// What she draws, told to the native side: where the desktop cannot show her
// window's clear pixels (X11 without a compositing manager), only these boxes
// show. Her sprite's box, which every layer that shows her shares; her
// bubble's while it shows; her menu's while it is open.
import { createFaultReport } from '../../shared/fault-report.js';
import { createReportIfChanged } from './report-if-changed.js';

/**
 * @typedef {object} ShownAreasParts
 * @property {Invoke} invoke
 * @property {PetElements} elements
 * @property {Window} win
 * @property {Bubble} bubble
 * @property {FaultReport} [faults]
 */

/** @param {ShownAreasParts} parts */
export function createShownAreas({ invoke, elements, win, bubble, faults = createFaultReport() }) {
  const { petImg, menuEl } = elements;
  const send = createReportIfChanged({ refusedText: 'shown areas refused', faults });

  function shownRects() {
    const rects = [];
    const sprite = petImg.getBoundingClientRect();
    if (sprite.width > 0 && sprite.height > 0) rects.push({ x: sprite.left, y: sprite.top, w: sprite.width, h: sprite.height });
    const speech = bubble.shownBox();
    if (speech) rects.push(speech);
    if (menuEl.classList.contains('open')) rects.push(openMenuBox());
    return rects;
  }

  // The menu's box once open: while it opens, its transition scales it up
  // from its top left corner, and the layout's own sizes are whole pixels.
  function openMenuBox() {
    const box = menuEl.getBoundingClientRect();
    const matrix = /^matrix\(([^,)]+)/.exec(win.getComputedStyle?.(menuEl).transform ?? '');
    const scale = matrix ? Number(matrix[1]) : 1;
    const grow = scale > 0 ? 1 / scale : 1;
    return { x: box.left, y: box.top, w: box.width * grow, h: box.height * grow };
  }

  function reportShownAreas() {
    const rects = shownRects();
    send(JSON.stringify(rects), () => invoke('set_shown_areas', { rects }));
  }

  return { reportShownAreas };
}
