// Handles on the pet page's elements, taken once when the module loads.
// Outside a page (unit tests without a document) they are null.
const doc = globalThis.document;

function byId(id) {
  return doc ? doc.getElementById(id) : null;
}

export const petImg = byId('pet-img');
export const bubbleEl = byId('bubble');
export const menuEl = byId('menu');
export const menuVrek = byId('menu-vrek');
export const menuSettings = byId('menu-settings');
export const menuTest = byId('menu-test');
export const petVideo = byId('pet-video');
export const petVideoB = byId('pet-video-b');
export const videoLayers = [petVideo, petVideoB];
