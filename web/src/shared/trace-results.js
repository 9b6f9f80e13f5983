// What became of a progress message, as the pet's trace entries say it. The
// test panel's log colours its lines by these texts, so both take them from here.
export const progressResults = Object.freeze({
  shown: '已显示',
  shadowedByTodo: '被 todo 遮蔽',
  replaced: '被新事件覆盖',
  announcing: '被播报占用',
  workEnded: '任务已结束',
});
