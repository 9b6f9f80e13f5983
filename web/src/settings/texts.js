// Every word the settings page shows itself; its static labels are the
// markup's.
export const bubbleStyleNames = Object.freeze({
  classic: '经典',
  dark: '暗色',
  glass: '玻璃',
  note: '便签',
  pixel: '像素',
});

// What the style previews say.
export const bubbleSampleText = '任务完成';

export function secondsText(seconds) {
  return `${seconds} 秒`;
}

const scaleHintText = '拖动时桌宠实时跟着变，松手才保存。';

// The scale hint on a screen where her largest sharp size is below the
// slider's top.
export function scaleLimitHintText(petMaxPercent) {
  return `${scaleHintText}这块屏幕上桌宠最大 ${petMaxPercent}%——再大就超出动作素材的原生分辨率，画面会发虚。`;
}

export const savedText = '已保存';

export function saveFailedText(err) {
  return `保存失败：${err}`;
}

export const positionResetText = '桌宠已回到主屏右下角';
export const settingsNotReadText = '读取设置失败，显示的是默认值';

// The quit button while armed, and what became of the request.
export const confirmQuitText = '再点一次确认退出';
export const confirmQuitWhileWorkingText = '有任务在跑，确认退出？';
export const quitRequestedText = '已请求退出 VREK';

export function quitFailedText(err) {
  return `退出失败：${err}`;
}
