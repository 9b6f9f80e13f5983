// The two sounds. Both are primed together on the first press on the
// character (or the first play), so that later plays start at once. Their
// media elements are loaded ahead, by the page start right after her first
// picture: the first media element to get a source starts the web view's
// media engine, which blocks the page for up to seconds for a new user (it
// builds its plugin cache and, without a sound card, tries every audio output
// in turn). Loading plays nothing.
//
// A sound rests without its source whenever nothing plays on it (once loaded
// ahead, once primed, once played to its end): while an element holds a
// source the engine keeps a pipeline and wakes the page every 350 ms for its
// load progress, for as long as the page lives. The engine stays started,
// and the Blob stays cached, so a play only sets the source again.
//
// A sound whose medium failed under it (its sound server went away during a
// play, say) keeps its element broken for good: the next play of that sound
// makes a new element from the cached Blob, so the first sound after the
// server is back is heard.
import { createFaultReport } from '../../shared/fault-report.js';
import { doneSoundPath, lowSoundPath } from '../assets.js';

/**
 * @typedef {object} SoundsParts
 * @property {PageState} state
 * @property {PetMediaSource} mediaSource
 * @property {() => HTMLAudioElement & Record<string, any>} makeAudio
 * @property {FaultReport} [faults]
 */

/** @param {SoundsParts} parts */
export function createSounds({ state, mediaSource, makeAudio, faults = createFaultReport() }) {
  let doneAudio = null;
  let lowAudio = null;
  let prepared = null;
  const primingSounds = new Set();

  // The Audio object exists at once; its Blob source follows when fetched.
  // Loading ahead, it rests once it could play, or could not.
  function makeSound(path) {
    const sound = makeAudio();
    sound.preload = 'auto';
    sound.wanted = false;
    sound.failed = false;
    sound.sourceUrl = null;
    sound.addEventListener('error', () => {
      sound.failed = true;
      // Nothing more plays on it: it gives its pipeline back at once.
      sound.wanted = false;
      rest(sound);
    });
    sound.sourceReady = mediaSource.mediaUrl(path).then(
      (url) => {
        sound.sourceUrl = url;
        if (sound.wanted) return;
        // rest() ignores a sound already resting or wanted meanwhile.
        const onLoaded = () => rest(sound);
        sound.addEventListener('loadeddata', onLoaded, { once: true });
        sound.addEventListener('error', onLoaded, { once: true });
        sound.src = url;
      },
      // Without its medium the sound stays silent; a play finds out again.
      faults.ignoreRefusal('sound medium not fetched'),
    );
    sound.addEventListener('ended', () => {
      sound.wanted = false;
      rest(sound);
    });
    return sound;
  }

  function rest(sound) {
    if (sound.wanted || !sound.hasAttribute('src')) return;
    sound.removeAttribute('src');
    sound.load();
  }

  function startPlayback(sound) {
    sound.wanted = true;
    return sound.sourceReady.then(() => {
      if (sound.sourceUrl === null) return Promise.reject(new Error('no source'));
      if (sound.getAttribute('src') !== sound.sourceUrl) sound.src = sound.sourceUrl;
      return sound.play();
    });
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
      .catch(faults.ignoreRefusal('sound not primed'))
      .finally(() => {
        if (!primingSounds.delete(sound)) return;
        sound.muted = false;
        sound.wanted = false;
        rest(sound);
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
    for (const sound of [prepared.done, prepared.low]) {
      sound.wanted = false;
      rest(sound);
    }
    primingSounds.clear();
    prepared = null;
    doneAudio = null;
    lowAudio = null;
    prepareSounds();
    if (inUse) ensureSounds();
  }

  // The sound of a kind, made again when its element has failed.
  function soundToPlay(kind) {
    if (kind === 'done') {
      if (doneAudio.failed) doneAudio = prepared.done = makeSound(doneSoundPath);
      return doneAudio;
    }
    if (lowAudio.failed) lowAudio = prepared.low = makeSound(lowSoundPath);
    return lowAudio;
  }

  function playSound(kind) {
    if (state.settings.sound === false) return;
    ensureSounds();
    const sound = soundToPlay(kind);
    primingSounds.delete(sound);
    sound.muted = false;
    sound.currentTime = 0;
    startPlayback(sound).catch((err) => {
      faults.unlessRefusal('sound not played', err);
      sound.wanted = false;
      rest(sound);
    });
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
