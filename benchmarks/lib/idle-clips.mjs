// Which of her idle clips is on screen, told by its picture: her page keeps
// no record of the idle clips it plays, and the three are of one length, so
// a benchmark that replays them compares one grab of her sprite with small
// pictures of every clip's frames.
import { execFileSync } from 'node:child_process';

const THUMB_W = 36;
const THUMB_H = 48;
const FRAMES_PER_SECOND = 4;

// Small pictures of a clip's frames, RGBA.
export function clipThumbnails(file) {
  const raw = execFileSync(
    'ffmpeg',
    // The clips' alpha is only read by the VP9 decoder of libvpx.
    ['-v', 'error', '-c:v', 'libvpx-vp9', '-i', file, '-vf', `fps=${FRAMES_PER_SECOND},scale=${THUMB_W}:${THUMB_H}`, '-f', 'rawvideo', '-pix_fmt', 'rgba', '-'],
    { maxBuffer: 64 * 1024 * 1024 },
  );
  const size = THUMB_W * THUMB_H * 4;
  const frames = [];
  for (let at = 0; at + size <= raw.length; at += size) frames.push(raw.subarray(at, at + size));
  if (frames.length === 0) throw new Error(`${file}: no frames decoded`);
  return frames;
}

// The same small picture of 8-bit RGB rows (a grab of her sprite).
export function thumbnailOf(rgb, width, height) {
  return execFileSync('convert', ['-size', `${width}x${height}`, '-depth', '8', 'rgb:-', '-resize', `${THUMB_W}x${THUMB_H}!`, 'rgb:-'], {
    input: rgb,
  });
}

// A frame's distance from the picture, the frame laid over the picture's
// desktop colour as her transparent window shows it.
function distance(rgb, rgba, desktop) {
  let sum = 0;
  for (let p = 0; p < THUMB_W * THUMB_H; p += 1) {
    const alpha = rgba[p * 4 + 3] / 255;
    for (let c = 0; c < 3; c += 1) sum += Math.abs(rgb[p * 3 + c] - (rgba[p * 4 + c] * alpha + desktop[c] * (1 - alpha)));
  }
  return sum / (THUMB_W * THUMB_H * 3);
}

// The clip whose frames are nearest the grabs, each grab scored by its
// nearest frame: { clip, distance, runnerUp } (runnerUp: the next clip's
// distance, to judge the call by). grabs: [{ thumbnail, desktop }], desktop
// the [r, g, b] under her window.
export function nearestClip(grabs, references) {
  const score = (frames) =>
    grabs.reduce((sum, { thumbnail, desktop }) => sum + Math.min(...frames.map((frame) => distance(thumbnail, frame, desktop))), 0) / grabs.length;
  const scores = Object.entries(references)
    .map(([clip, frames]) => ({ clip, distance: score(frames) }))
    .sort((a, b) => a.distance - b.distance);
  return { clip: scores[0].clip, distance: scores[0].distance, runnerUp: scores[1]?.distance ?? Infinity };
}
