// Every word the test panel shows itself; its static labels are the markup's.
export const poolTitles = Object.freeze({
  working: '工作中',
  idle: '随机待机',
  'long-idle': '长时间无操作',
  edge: '屏幕边缘',
  announce: '播报',
});

export function motionListUnreadText(listUrl) {
  return `读不到动作库（${listUrl}）`;
}

// A clip's notes under its button.
export const loopNoteText = '循环';
export const holdsLastFrameNoteText = '定格末帧';

// The tool a progress message from the panel's own field names.
export const manualToolText = '（手动）';
