// Sounds.
export let doneAudio = null;
export let lowAudio = null;
export function ensureSounds() {}
export function playSound() {}
