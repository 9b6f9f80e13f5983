// The pet page's shared state, made once and handed to every part that reads
// it: the settings copy, the start facts from InitInfo, the sprite geometry,
// the stage's display inputs and what the host link knows. Each fact has one
// owner that writes it, and the others change it through the owner's named
// setter: the start (settings, start facts), placement (layout, edge), the
// drag (dragging), the display (longIdle), working (working), announce
// (announcement), the balance watch (alertPlaying), the host link (host). An
// owner that changes a stage flag asks the display for a render; the display
// reads only this.
import { DEFAULT_SETTINGS } from '../shared/settings-record.js';

/**
 * @typedef {object} PageState
 * @property {Settings} settings
 * @property {boolean} debugMode
 * @property {string} appVersion
 * @property {string} extraWsUrl
 * @property {{ spriteWidth: number, spriteHeight: number, bubbleMaxWidth: number,
 *   shownPart: { left: number, right: number } | null }} layout
 * @property {{ dragging: boolean, working: boolean, longIdle: boolean, edge: string | null,
 *   announcement: string | null, alertPlaying: boolean }} flags
 * @property {{ disconnected: boolean, webUrl: string }} host
 */

/** @returns {PageState} */
export function createPageState() {
  return {
    // Replaced as a whole, never field by field.
    settings: { ...DEFAULT_SETTINGS },
    debugMode: false,
    appVersion: '',
    extraWsUrl: '',
    // shownPart: the part {left, right} of the window (CSS px from its left
    // edge) that its monitor shows, null until known.
    layout: { spriteWidth: 0, spriteHeight: 0, bubbleMaxWidth: 180, shownPart: null },
    // announcement: the current announcement's outcome, null without one;
    // alertPlaying: a low-balance alert is being played in full.
    flags: {
      dragging: false,
      working: false,
      longIdle: false,
      edge: null,
      announcement: null,
      alertPlaying: false,
    },
    // disconnected: no host connection is open; webUrl: the host's web page.
    host: { disconnected: false, webUrl: '' },
  };
}
