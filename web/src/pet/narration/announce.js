// Task announcements (stub).
export let announcement = null;
export let announcementGeneration = 0;
export const doneClipSeconds = 5.17;
export function announceTask() {}
export function renderAnnouncement() {}
export function clearAnnouncement() { announcement = null; }
export function announcementOutcome() { return 'success'; }
export function faceStill(face) { return '/立绘/表情/' + face + '.webp'; }
