// The two sounds. Both are made and primed together on the first press on
// the character (or the first play), so that later plays start at once.
import { mediaUrl } from '../stage/media-source.js';
import { petSettings } from '../stage/start.js';

export const doneSoundPath = '/音效/任务完成.mp3';
export const lowSoundPath = '/音效/余额快用光了.mp3';

export let doneAudio = null;
export let lowAudio = null;
const primingSounds = new Set();

// The Audio object exists at once; its Blob source follows when fetched.
function makeSound(path) {
  const sound = new Audio();
  sound.preload = 'auto';
  sound.sourceReady = mediaUrl(path).then(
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

export function primeAudio(sound) {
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

export function ensureSounds() {
  if (doneAudio) return;
  doneAudio = makeSound(doneSoundPath);
  lowAudio = makeSound(lowSoundPath);
  primeAudio(doneAudio);
  primeAudio(lowAudio);
}

export function playSound(kind) {
  if (petSettings.sound === false) return;
  ensureSounds();
  const sound = kind === 'done' ? doneAudio : lowAudio;
  primingSounds.delete(sound);
  sound.muted = false;
  sound.currentTime = 0;
  startPlayback(sound).catch(() => {});
}

export function playDoneSound() {
  playSound('done');
}
