// The two-click request to shut the host down. The first click arms the
// button (its text depends on whether the host is working), the second one
// within 5000 ms sends the request; losing focus disarms it.
import { createFaultReport } from '../shared/fault-report.js';
import { confirmQuitText, confirmQuitWhileWorkingText, quitFailedText, quitRequestedText } from './texts.js';

const DISARM_MS = 5000;

/**
 * @typedef {object} QuitHostParts
 * @property {Invoke} invoke
 * @property {{ setText(text: string): void, setArmedLook(on: boolean): void }} view
 * @property {string} restingText
 * @property {(text: string) => void} showStatus
 * @property {Timers} [timers]
 * @property {FaultReport} [faults]
 */

/** @param {QuitHostParts} parts */
export function createQuitHost({
  invoke,
  view,
  restingText,
  showStatus,
  timers = globalThis,
  faults = createFaultReport(),
}) {
  let armed = false;
  let timer = null;
  // Bumped on every arming and disarming, so a late is_working answer from an
  // arming that has since ended does not arm the button again.
  let generation = 0;

  function disarm() {
    armed = false;
    generation += 1;
    if (timer !== null) {
      timers.clearTimeout(timer);
      timer = null;
    }
    view.setText(restingText);
    view.setArmedLook(false);
  }

  async function arm() {
    armed = true;
    const mine = ++generation;
    let working;
    try {
      working = (await invoke('is_working')) === true;
    } catch (err) {
      faults.unlessRefusal('working state not read', err);
      working = false;
    }
    if (mine !== generation) return;
    view.setText(working ? confirmQuitWhileWorkingText : confirmQuitText);
    view.setArmedLook(true);
    timer = timers.setTimeout(disarm, DISARM_MS);
  }

  async function confirm() {
    disarm();
    try {
      await invoke('request_vrek_shutdown');
      showStatus(quitRequestedText);
    } catch (err) {
      showStatus(quitFailedText(err));
    }
  }

  return {
    click() {
      return armed ? confirm() : arm();
    },
    disarm,
    get armed() {
      return armed;
    },
  };
}
