// Every word the pet page shows itself: in her bubble, and in the trace
// entries the test panel lists. Her spoken lines are the lines file's, the
// progress results the panel also reads are ../shared/trace-results.js's; a
// host's words reach these functions as parts the bubble marks as outside.
export const noHostText = '桌宠未连接 VREK';
export const noHostBubbleMs = 3000;

// What became of a message meant for every open host connection.
export function sentText(count) {
  return count > 0 ? `已发往 ${count} 条连接` : '无可用连接';
}

// The task report of an announcement. A task without a title is named so.
export const untitledTaskText = '任务';

/**
 * @param {BubbleText} title
 * @returns {BubbleText[]}
 */
export function taskTitleText(title) {
  return ['「', title, '」'];
}

function othersDoneText(count) {
  return count > 0 ? '（另有 ' + count + ' 个完成）' : '';
}

export function taskErrorText(othersDone) {
  return '出错了' + othersDoneText(othersDone);
}

export function taskCanceledText(othersDone) {
  return '已终止' + othersDoneText(othersDone);
}

export function tasksDoneText(count) {
  return count > 1 ? '等 ' + count + ' 个任务完成' : '完成';
}

// The balance answers and alerts: currency and amount are the parts as the
// bubble takes them.
/**
 * @param {BubbleText} currency
 * @param {BubbleText} amount
 * @returns {BubbleText[]}
 */
export function balanceText(currency, amount) {
  return ['余额 ', currency, amount];
}

/**
 * @param {BubbleText} reason
 * @returns {BubbleText[]}
 */
export function balanceQueryFailedText(reason) {
  return ['余额查询失败：', reason];
}

// The balance watch's trace entries: what happened, why a query went out, and
// what became of it.
export const balanceQueryTraceText = '查询';
export const balanceQueryFailedTraceText = '查询失败';
export const balanceAlertTraceText = '提醒';
export const silencedText = '已静默';
export const alertNotRaisedText = '未触发';
export const alertAlreadyPlayingText = '已有提醒在播，丢弃';
export const alertQueuedText = '排队等播报';
export const alertBubbleOnlyText = '仅气泡（工作中/贴边/拖拽）';
export const alertInFullText = '全套播报';
export const queryAfterTaskText = '任务结束';
export const queryAtStartupText = '启动打底';
export const queryByPollText = '兜底轮询';

// Host messages the link drops before reading them, named by the limit they
// went over.
export function messageTooLargeText(maxBytes) {
  return `消息超过 ${maxBytes / 2 ** 20} MiB，丢弃`;
}

export function messageTooDeepText(levels) {
  return `消息嵌套超过 ${levels} 层，丢弃`;
}

// The menu's commands that did not open their window.
export const vrekPageNotOpenedText = '打不开 VREK 网页';
export const settingsNotOpenedText = '打不开设置窗口';
export const testPanelNotOpenedText = '打不开测试面板';

// A test command's task when it names none.
export const testTaskTitleText = '测试任务';
export const testTaskLabelText = '测试';
