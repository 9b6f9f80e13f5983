// The context menu and the hit-area reports. The native side lets mouse input
// pass through the window everywhere but over the character; while she is
// pressed or the menu is open the whole window takes it.
import { createFaultReport } from '../../shared/fault-report.js';
import { hitAreaKey, menuPosition } from './geometry.js';
import { createReportIfChanged } from './report-if-changed.js';
import { settingsNotOpenedText, testPanelNotOpenedText, vrekPageNotOpenedText } from '../texts.js';

const noShownAreas = { reportShownAreas() {} };

/**
 * @typedef {object} MenuParts
 * @property {Invoke} invoke
 * @property {PetElements} elements
 * @property {Window} win
 * @property {Bubble} bubble
 * @property {{ webUrl(): string }} host
 * @property {{ reportShownAreas(): void }} [shownAreas]
 * @property {FaultReport} [faults]
 */

/** @param {MenuParts} parts */
export function createMenu({ invoke, elements, win, bubble, host, shownAreas = noShownAreas, faults = createFaultReport() }) {
  const { menuEl, menuSettings, menuTest, menuVrek, petImg } = elements;
  let pointerHeld = false;
  const sendHitArea = createReportIfChanged({ refusedText: 'hit area refused', faults });

  function menuIsOpen() {
    return menuEl.classList.contains('open');
  }

  function reportHitArea() {
    // What she shows changes with what she takes: her sprite's box, her menu.
    shownAreas.reportShownAreas();
    const force = pointerHeld || menuIsOpen();
    const rects = force
      ? []
      : [{ x: petImg.offsetLeft, y: petImg.offsetTop, w: petImg.offsetWidth, h: petImg.offsetHeight }];
    sendHitArea(hitAreaKey(force, rects), () => invoke('set_hit', { force, rects }));
  }

  // The character pressed (until the release): the whole window takes input,
  // so the press goes on wherever the pointer goes.
  function setPointerHeld(held) {
    pointerHeld = held;
    reportHitArea();
  }

  function openMenu(x, y) {
    const { left, top } = menuPosition(
      x,
      y,
      win.innerWidth,
      win.innerHeight,
      menuEl.offsetWidth,
      menuEl.offsetHeight,
    );
    menuEl.style.left = `${left}px`;
    menuEl.style.top = `${top}px`;
    menuEl.classList.add('open');
    reportHitArea();
  }

  function closeMenu() {
    if (!menuIsOpen()) return;
    menuEl.classList.remove('open');
    reportHitArea();
  }

  function menuCommand(item, run, failureText) {
    item.addEventListener('click', () => {
      closeMenu();
      const pending = run();
      if (!pending) return;
      pending.catch((err) => {
        faults.unlessRefusal(failureText, err);
        bubble.showBubble(failureText, 3000);
      });
    });
  }

  // The right click on the character opens the menu; any click in the window
  // (the menu's own included) and the window's blur close it.
  function attachMenuHandlers() {
    petImg.addEventListener('contextmenu', (event) => {
      event.preventDefault();
      openMenu(event.clientX, event.clientY);
    });
    menuCommand(
      menuVrek,
      () => (host.webUrl() ? invoke('open_url', { url: host.webUrl() }) : null),
      vrekPageNotOpenedText,
    );
    menuCommand(menuSettings, () => invoke('open_settings'), settingsNotOpenedText);
    menuCommand(menuTest, () => invoke('open_test'), testPanelNotOpenedText);
    win.addEventListener('click', closeMenu);
    win.addEventListener('blur', closeMenu);
  }

  // Shows the menu item that opens the host's web page, once its address is known.
  function setHostWebUrlShown() {
    menuVrek.removeAttribute('hidden');
  }

  return { reportHitArea, setPointerHeld, attachMenuHandlers, setHostWebUrlShown };
}
