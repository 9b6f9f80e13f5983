// Page start and native events.
export let petSettings = {};
export let debugMode = false;
export let appVersion = '';
export let extraWsUrl = '';
export async function startPet() {}
export async function loadInit() {}
export async function preloadPictures() {}
