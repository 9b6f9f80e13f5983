// What she draws, told to the native side: where the desktop cannot show her
// window's clear pixels (X11 without a compositing manager), only these areas
// show. Her still's silhouette (her sprite's box while a clip plays, nothing
// before her first picture); her bubble's outline while it shows; her menu's
// box while it is open.
import { createFaultReport } from '../../shared/fault-report.js';
import { createReportIfChanged } from './report-if-changed.js';

const paintWaitMs = 250;

/**
 * @typedef {object} ShownAreasParts
 * @property {Invoke} invoke
 * @property {PetElements} elements
 * @property {Window} win
 * @property {Bubble} bubble
 * @property {Silhouettes | null} [silhouettes]
 * @property {RequestFrame} [requestFrame]
 * @property {Timers} [timers]
 * @property {FaultReport} [faults]
 */

/** @param {ShownAreasParts} parts */
export function createShownAreas({
  invoke,
  elements,
  win,
  bubble,
  silhouettes = null,
  requestFrame = (fn) => win.requestAnimationFrame(fn),
  timers = globalThis,
  faults = createFaultReport(),
}) {
  const { petImg, videoLayers = [], menuEl } = elements;
  const send = createReportIfChanged({ refusedText: 'shown areas refused', faults });
  // Her sprite's areas as last reported: kept while a new still decodes.
  let lastSprite = [];
  let awaitedImage = '';

  function shownRects() {
    const rects = [...spriteRects()];
    const outline = silhouettes && bubble.shownOutline();
    const speech = (outline && silhouettes.outlineRects(outline, scale())) ?? boxOf(bubble.shownBox());
    rects.push(...speech);
    if (menuEl.classList.contains('open')) rects.push(openMenuBox());
    return rects;
  }

  const boxOf = (box) => (box ? [box] : []);
  const scale = () => (win.devicePixelRatio > 0 ? win.devicePixelRatio : 1);

  // A clip shows in her sprite's box; a still in its silhouette; until her
  // first picture, nothing.
  function spriteRects() {
    const bounds = petImg.getBoundingClientRect();
    if (!(bounds.width > 0 && bounds.height > 0)) return (lastSprite = []);
    const box = { x: bounds.left, y: bounds.top, w: bounds.width, h: bounds.height };
    if (videoLayers.some((layer) => layer.style.opacity === '1')) return (lastSprite = [box]);
    if (petImg.style.opacity !== '1' || !petImg.getAttribute('src')) return (lastSprite = []);
    if (!silhouettes) return (lastSprite = [box]);
    const mirror = petImg.style.transform === 'scaleX(-1)';
    const rects = silhouettes.stillRects(petImg, box, scale(), mirror);
    if (rects) return (lastSprite = rects);
    reportOnceDecoded();
    return lastSprite;
  }

  // A still not yet decoded in her image is reported again once it is.
  function reportOnceDecoded() {
    const src = petImg.getAttribute('src') ?? '';
    if (awaitedImage === src) return;
    awaitedImage = src;
    const again = () => {
      if (awaitedImage === src) awaitedImage = '';
      reportShownAreas();
    };
    Promise.resolve()
      .then(() => petImg.decode())
      .then(again, (err) => {
        faults.unlessRefusal('still not decoded for its shape', err);
        again();
      });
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

  // A new picture is reported once it has been painted, two frames on (or
  // after a while when no frame comes), so that its shape never opens onto
  // pixels not yet drawn, which would show black.
  let paintWait = null;
  function reportAfterPaint() {
    if (paintWait) return;
    const wait = {};
    paintWait = wait;
    const once = () => {
      if (paintWait !== wait) return;
      paintWait = null;
      timers.clearTimeout(wait.timer);
      reportShownAreas();
    };
    wait.timer = timers.setTimeout(once, paintWaitMs);
    requestFrame(() => requestFrame(once));
  }

  return { reportShownAreas, reportAfterPaint };
}
