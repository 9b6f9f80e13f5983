// The pet page's shared state, made once by main.js and handed to every part
// that reads it: the settings copy, the start facts from InitInfo, the sprite
// geometry and the stage's display inputs.
import { DEFAULT_SETTINGS } from '../shared/settings-record.js';

export function createPageState() {
  return {
    // Replaced as a whole, never field by field.
    settings: { ...DEFAULT_SETTINGS },
    debugMode: false,
    appVersion: '',
    extraWsUrl: '',
    layout: { spriteWidth: 0, spriteHeight: 0, bubbleMaxWidth: 180 },
    flags: { dragging: false, working: false, longIdle: false, edge: null },
  };
}
