// Paths of the pet page's pictures, clips, sounds and data files.
export const normalStill = '/立绘/表情/平常.webp';
export const searchingStill = '/立绘/表情/寻找.webp';
export const dizzyStill = '/立绘/表情/晕.webp';
export const sitStill = '/立绘/表情/坐下.webp';
export const edgeHoldStill = '/动作/edge-lean-hold.webp';
export const runFrames = Array.from(
  { length: 8 },
  (_, i) => `/立绘/跑步/跑步_${String(i + 1).padStart(2, '0')}.webp`,
);
export const motionIndexPath = '/动作/index.json';
export const linesPath = '/台词.json';
export const doneSoundPath = '/音效/任务完成.mp3';
export const lowSoundPath = '/音效/余额快用光了.mp3';

export function faceStill(face) {
  return '/立绘/表情/' + face + '.webp';
}

export function clipPath(id) {
  return `/动作/${id}.webm`;
}
