// Turns on fake timers for the given APIs ('setTimeout', 'setInterval'),
// moved on by `mock.timers.tick(ms)`. Node 20 and later have node:test's own;
// Node 18's take a list instead of options and lose cleared timeouts, so
// there the same fake clock is made here: tick() moves the time on, then runs
// every timer due by then in time order, timers set meanwhile counting from
// the new time, as node:test's own do.
export function enableMockTimers(mock, apis) {
  try {
    mock.timers.enable({ apis });
  } catch (error) {
    if (error?.code !== 'ERR_INVALID_ARG_TYPE') throw error;
    installFakeTimers(mock.timers, apis);
  }
}

function installFakeTimers(timers, apis) {
  const pairs = { setTimeout: 'clearTimeout', setInterval: 'clearInterval' };
  const originals = new Map();
  const pending = new Map();
  let now = 0;
  let nextId = 1;

  const create = (interval) => (callback, delay = 0, ...args) => {
    const timer = { id: nextId++, runAt: now + Number(delay || 0), interval, callback, args };
    pending.set(timer.id, timer);
    return { id: timer.id, ref() { return this; }, unref() { return this; }, hasRef: () => true, [Symbol.toPrimitive]: () => timer.id };
  };
  const clear = (handle) => pending.delete(typeof handle === 'object' && handle ? handle.id : handle);
  const fakes = {
    setTimeout: create(undefined),
    setInterval: (callback, delay = 0, ...args) => create(Math.max(1, Number(delay || 0)))(callback, delay, ...args),
  };

  for (const api of apis) {
    for (const name of [api, pairs[api]]) originals.set(name, globalThis[name]);
    globalThis[api] = fakes[api];
    globalThis[pairs[api]] = clear;
  }
  timers.tick = (ms = 1) => {
    now += ms;
    for (;;) {
      let due = null;
      for (const timer of pending.values())
        if (timer.runAt <= now && (!due || timer.runAt < due.runAt || (timer.runAt === due.runAt && timer.id < due.id))) due = timer;
      if (!due) return;
      if (due.interval === undefined) pending.delete(due.id);
      else due.runAt += due.interval;
      due.callback(...due.args);
    }
  };
  timers.reset = () => {
    for (const [name, original] of originals) globalThis[name] = original;
    pending.clear();
  };
}
