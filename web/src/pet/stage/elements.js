// Handles on the pet page's elements, taken once from the page's document.
export function findPetElements(doc) {
  const byId = (id) => doc.getElementById(id);
  const petVideo = byId('pet-video');
  const petVideoB = byId('pet-video-b');
  return {
    petImg: byId('pet-img'),
    bubbleEl: byId('bubble'),
    menuEl: byId('menu'),
    menuVrek: byId('menu-vrek'),
    menuSettings: byId('menu-settings'),
    menuTest: byId('menu-test'),
    videoLayers: [petVideo, petVideoB],
  };
}
