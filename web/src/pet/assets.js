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

// The faces a line may name: the stills that exist.
const stillFaces = new Set([
  'bingo', '可怜兮兮', '哇', '哼', '哼哼', '坐下', '大哭', '害羞', '寻找', '平常', '开心', '怒',
  '惊吓', '扭捏', '晕', '比耶', '爱心', '睡眼惺忪', '瞌睡', '祈求', '祈求哭', '耶', '震惊',
]);

function faceStill(face) {
  return '/立绘/表情/' + face + '.webp';
}

// The still of a line's face, or `fallback` (the picture for no face) when
// the line names none or one that does not exist.
export function lineStill(line, fallback) {
  return line && stillFaces.has(line.face) ? faceStill(line.face) : fallback;
}

export function clipPath(id) {
  return `/动作/${id}.webm`;
}
