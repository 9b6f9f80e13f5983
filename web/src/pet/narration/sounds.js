// The two sounds. Both are primed together on the first press on the
// character (or the first play), so that later plays start at once. Their
// media elements are loaded ahead, by the page start right after her first
// picture: the first media element to get a source starts the web view's
// media engine, which blocks the page for up to seconds for a new user (it
// builds its plugin cache and, without a sound card, tries every audio output
// in turn). Loading plays nothing.
import { doneSoundPath, lowSoundPath } from '../assets.js';

// state: the page state (settings); mediaSource: mediaUrl(path);
// makeAudio(): an audio element.
export function createSounds({ state, mediaSource, makeAudio }) {
  let doneAudio = null;
  let lowAudio = null;
  let prepared = null;
  const primingSounds = new Set();

  // The Audio object exists at once; its Blob source follows when fetched.
  function makeSound(path) {
    const sound = makeAudio();
    sound.preload = 'auto';
    sound.sourceReady = mediaSource.mediaUrl(path).then(
      (url) => {
        sound.src = url;
      },
      () => {},
    );
    return sound;
  }

  function startPlayback(sound) {
    return sound.sourceReady.then(() => sound.play());
  }

  function primeAudio(sound) {
    primingSounds.add(sound);
    sound.muted = true;
    startPlayback(sound)
      .then(() => {
        if (!primingSounds.has(sound)) return;
        sound.pause();
        sound.currentTime = 0;
      })
      .catch(() => {})
      .finally(() => {
        if (!primingSounds.delete(sound)) return;
        sound.muted = false;
      });
  }

  function prepareSounds() {
    if (prepared) return;
    prepared = { done: makeSound(doneSoundPath), low: makeSound(lowSoundPath) };
  }

  function ensureSounds() {
    if (doneAudio) return;
    prepareSounds();
    doneAudio = prepared.done;
    lowAudio = prepared.low;
    primeAudio(doneAudio);
    primeAudio(lowAudio);
  }

  // The sounds' media are gone (the engine lost its blobs): sounds made
  // before are made again, from newly fetched media.
  function remakeSounds() {
    if (!prepared) return;
    const inUse = doneAudio !== null;
    primingSounds.clear();
    prepared = null;
    doneAudio = null;
    lowAudio = null;
    prepareSounds();
    if (inUse) ensureSounds();
  }

  function playSound(kind) {
    if (state.settings.sound === false) return;
    ensureSounds();
    const sound = kind === 'done' ? doneAudio : lowAudio;
    primingSounds.delete(sound);
    sound.muted = false;
    sound.currentTime = 0;
    startPlayback(sound).catch(() => {});
  }

  return {
    get doneAudio() {
      return doneAudio;
    },
    get lowAudio() {
      return lowAudio;
    },
    prepareSounds,
    ensureSounds,
    remakeSounds,
    playSound,
    playDoneSound: () => playSound('done'),
  };
}
