// Placement, drag, docking, context menu and hit-area reports.
export const petWindow = null;
export function applySpriteLayout() {}
export function resetPosition() {}
export function setHostWebUrlShown() {}
export function reportHitArea() {}
