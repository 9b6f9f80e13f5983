import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  asFlag,
  asNumber,
  asText,
  createTestCommandRunner,
} from '../../src/pet/stage/test-command-runner.js';

// Fakes of the page operations that record every call in one journal.
function makePet({ motions = ['idle-1', 'typing-loop'], dock = () => undefined } = {}) {
  const journal = [];
  const note = (name) => (...args) => {
    journal.push([name, ...args]);
  };
  const stageFlags = { dragging: false, working: false, longIdle: false, edge: null };
  const ops = {
    findMotion: (id) => (motions.includes(id) ? { id } : undefined),
    playMotion: (id, options) => journal.push(['playMotion', id, options]),
    showStill: note('showStill'),
    render: (force = false) => journal.push(['render', force, { ...stageFlags }]),
    // The owners' setters render what they set.
    setLongIdle: (on) => {
      stageFlags.longIdle = on;
      journal.push(['setLongIdle', on]);
    },
    showDockedSide: (side) => {
      stageFlags.edge = side;
      journal.push(['showDockedSide', side]);
    },
    dockToEdge: (side) => {
      journal.push(['dockToEdge', side]);
      return dock(side);
    },
    restorePosition: () => {
      journal.push(['restorePosition']);
      return Promise.resolve();
    },
    forgetPosition: note('forgetPosition'),
    layoutBubble: note('layoutBubble'),
    announceTask: note('announceTask'),
    setWorking: note('setWorking'),
    handleProgress: note('handleProgress'),
    sayLine: note('sayLine'),
    clearAnnouncement: note('clearAnnouncement'),
    clearAlerts: note('clearAlerts'),
    openTest: () => {
      journal.push(['openTest']);
      return Promise.reject('window build failed');
    },
  };
  return { run: createTestCommandRunner(ops), journal, stageFlags };
}

const settle = () => new Promise((resolve) => setImmediate(resolve));

test('member conversions', () => {
  assert.deepEqual([asText(undefined, 'd'), asText(null, 'd'), asText(12, 'd'), asText('', 'd'), asText(false, 'd')], ['d', 'd', '12', '', 'false']);
  for (const v of [undefined, false, null, 0, '']) assert.equal(asFlag(v), false, String(v));
  for (const v of [true, 1, 'no', 'false', [], {}]) assert.equal(asFlag(v), true, JSON.stringify(v));
  assert.deepEqual([asNumber(undefined), asNumber(null), asNumber('x'), asNumber('3'), asNumber(2), asNumber({})], [0, 0, 0, 3, 2, 0]);
});

test('unknown commands and payloads that are not objects do nothing', () => {
  const { run, journal } = makePet();
  for (const payload of [null, 'reset', 3, ['reset'], {}, { cmd: 'nope' }, { cmd: 'toString' }, { cmd: 'RESET' }]) run(payload);
  assert.deepEqual(journal, []);
});

test('play: a known clip with its options; its end renders forced; unknown ids show nothing', () => {
  const { run, journal } = makePet();
  run({ cmd: 'play', id: 'nope' });
  run({ cmd: 'play' });
  assert.deepEqual(journal, []);
  run({ cmd: 'play', id: 'typing-loop', mirror: 1 });
  const [[name, id, options]] = journal;
  assert.deepEqual([name, id, options.mirror, options.loop], ['playMotion', 'typing-loop', true, false]);
  options.onEnd();
  assert.deepEqual(journal[1].slice(0, 2), ['render', true]);
});

test('the commands that pass straight on to the page, with their defaults', () => {
  const cases = [
    [{ cmd: 'still' }, ['showStill', '/立绘/表情/平常.webp', false]],
    [{ cmd: 'still', url: '/x.webp', mirror: true }, ['showStill', '/x.webp', true]],
    [{ cmd: 'working', active: true }, ['setWorking', true]],
    [{ cmd: 'working' }, ['setWorking', false]],
    [{ cmd: 'progress', kind: 'tool', tool: '（手动）', text: '  a  ' }, ['handleProgress', '  a  ', 'tool', '（手动）']],
    [{ cmd: 'progress', kind: { k: 1 } }, ['handleProgress', '', { k: 1 }, undefined]],
    [{ cmd: 'complete' }, ['announceTask', '测试任务', 'success', '测试', 0]],
    [{ cmd: 'complete', outcome: 'error', title: 5, streak: '2' }, ['announceTask', '5', 'error', '测试', 2]],
    [{ cmd: 'complete', outcome: 'canceled', label: 'host' }, ['announceTask', '测试任务', 'canceled', '测试', 0]],
    [{ cmd: 'speak' }, ['sayLine', 'done']],
    [{ cmd: 'speak', pool: 'long' }, ['sayLine', 'long']],
  ];
  for (const [payload, call] of cases) {
    const { run, journal } = makePet();
    run(payload);
    assert.deepEqual(journal, [call], JSON.stringify(payload));
  }
});

test('long-idle sets the flag through its owner', () => {
  const { run, journal } = makePet();
  run({ cmd: 'long-idle', on: true });
  run({ cmd: 'long-idle', on: 0 });
  assert.deepEqual(journal, [
    ['setLongIdle', true],
    ['setLongIdle', false],
  ]);
});

test('edge with a side sets the docked side first, docks, then lays out the bubble', async () => {
  let finishDock;
  const { run, journal } = makePet({ dock: () => new Promise((resolve) => (finishDock = resolve)) });
  run({ cmd: 'edge', side: 'left' });
  assert.deepEqual(journal, [['showDockedSide', 'left'], ['dockToEdge', 'left']]);
  finishDock();
  await settle();
  assert.deepEqual(journal.map((e) => e[0]), ['showDockedSide', 'dockToEdge', 'layoutBubble']);
});

test('edge without a side lays out at once; a failed dock skips the layout', async () => {
  for (const side of [null, 'top', undefined]) {
    const { run, journal, stageFlags } = makePet();
    stageFlags.edge = 'right';
    run({ cmd: 'edge', side });
    assert.deepEqual(journal, [['showDockedSide', null], ['layoutBubble']]);
    assert.equal(stageFlags.edge, null);
  }
  const failing = makePet({ dock: () => Promise.reject('window gone') });
  failing.run({ cmd: 'edge', side: 'right' });
  await settle();
  assert.deepEqual(failing.journal.map((e) => e[0]), ['showDockedSide', 'dockToEdge']);
  assert.equal(failing.stageFlags.edge, 'right');
});

test('open-test ignores a rejection; reset-position forgets, restores, then lays out', async () => {
  const { run, journal } = makePet();
  run({ cmd: 'open-test' });
  run({ cmd: 'reset-position' });
  await settle();
  assert.deepEqual(journal.map((e) => e[0]), ['openTest', 'forgetPosition', 'restorePosition', 'layoutBubble']);
});

test('reset clears narration and the flags in order, stops work and renders forced', () => {
  const { run, journal, stageFlags } = makePet();
  stageFlags.longIdle = true;
  stageFlags.edge = 'left';
  stageFlags.dragging = true;
  run({ cmd: 'reset' });
  assert.deepEqual(journal.map((e) => e.slice(0, 2)), [
    ['clearAnnouncement'],
    ['clearAlerts'],
    ['setLongIdle', false],
    ['showDockedSide', null],
    ['setWorking', false],
    ['layoutBubble'],
    ['render', true],
  ]);
  assert.deepEqual(journal.at(-1)[2], { dragging: true, working: false, longIdle: false, edge: null });
});

test('a throwing page operation does not escape', () => {
  const { run } = makePet();
  const quiet = console.error;
  console.error = () => {};
  try {
    const runner = createTestCommandRunner({ setWorking: () => { throw new Error('x'); } });
    assert.doesNotThrow(() => runner({ cmd: 'working', active: true }));
    assert.doesNotThrow(() => run({ cmd: 'complete', title: { toString: null } }));
  } finally {
    console.error = quiet;
  }
});
