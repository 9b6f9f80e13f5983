// Display state machine.
export const stageFlags = { dragging: false, working: false, longIdle: false, edge: null };
export let shownState = null;
export let spriteWidth = 0;
export let bubbleMaxWidth = 0;
export function computeShownState() { return 'idle'; }
export function render() {}
export function setSpriteWidth(w) { spriteWidth = w; }
export function setBubbleMaxWidth(w) { bubbleMaxWidth = w; }
