// Speech bubble.
export function showBubble() {}
export function layoutBubble() {}
export function applySettings() {}
