// What the demo host plays to a connected pet: work with progress of both
// kinds, a success, two failures in a row, a cancel, its web page and a low
// balance. One round takes about a minute. A stop hides the bubble at once,
// so each result comes a moment after its stop, and stays on its own for a
// few seconds.
// Waits, or ends early when the signal aborts; leaves no listener behind.
const sleep = (ms, signal) =>
  new Promise((resolve) => {
    if (signal?.aborted) return resolve();
    const onAbort = () => {
      clearTimeout(timer);
      resolve();
    };
    const timer = setTimeout(() => {
      signal?.removeEventListener('abort', onAbort);
      resolve();
    }, ms);
    signal?.addEventListener('abort', onAbort, { once: true });
  });

export const webPage = 'https://vrek.example/dashboard';

function steps(host) {
  const working = (active) => ({ type: 'working', active });
  const tool = (text, name) => ({ type: 'progress', kind: 'tool', tool: name, text });
  const todo = (text) => ({ type: 'progress', kind: 'todo', text });
  const done = (title, outcome, streak = 0) => ({ type: 'task-complete', title, outcome, label: host.label, streak });
  return [
    [0, { type: 'web-url', url: webPage }],
    [1000, { type: 'balance', amount: 12.5, currency: 'CNY', auto: true }],
    [1000, working(true)],
    [1500, todo('1. 读需求  2. 改代码  3. 跑测试')],
    [2500, tool('正在读取 README.md', 'read')],
    [1500, tool('搜索 "TODO"', 'grep')],
    [1500, tool('修改 src/main.js', 'edit')],
    [2500, tool('运行单元测试', 'bash')],
    [2000, working(false)],
    [300, done('整理周报', 'success')],
    [7000, working(true)],
    [1500, tool('编译项目', 'bash')],
    [2500, working(false)],
    [300, done('部署预览', 'error', 1)],
    [6000, working(true)],
    [1500, tool('重新编译', 'bash')],
    [2000, working(false)],
    [300, done('部署预览', 'error', 2)],
    [7000, done('批量翻译', 'canceled')],
    [7000, () => (host.balance = 3.2)],
    [0, () => ({ type: 'balance', amount: host.balance, currency: 'CNY', auto: true })],
    [12000, () => (host.balance = 12.5)],
  ];
}

// Plays the scenario until it has run `rounds` times (Infinity: until the
// signal aborts or the host closes).
export async function playScenario(host, { rounds = Infinity, signal } = {}) {
  for (let round = 0; round < rounds; round += 1) {
    for (const [delay, step] of steps(host)) {
      await sleep(delay, signal);
      if (signal?.aborted || host.closed) return;
      const message = typeof step === 'function' ? step() : step;
      if (message && typeof message === 'object') {
        host.log(`→ ${JSON.stringify(message)}`);
        host.send(message);
      }
    }
  }
}
