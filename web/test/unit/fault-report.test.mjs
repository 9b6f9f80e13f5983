// Page failures: a refusal the page expects is let go where it is handled;
// a fault of the page's own code reaches the report, and the page goes on.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { createPageState } from '../../src/pet/page-state.js';
import { createMenu } from '../../src/pet/stage/menu.js';
import { createPlacement } from '../../src/pet/stage/placement.js';
import { createStart } from '../../src/pet/stage/start.js';
import { createStorage } from '../../src/pet/stage/storage.js';
import { createTestCommandRunner } from '../../src/pet/stage/test-command-runner.js';
import { createTrace } from '../../src/pet/stage/trace.js';
import { createFaultReport, isRefusal } from '../../src/shared/fault-report.js';
import { FakeElement, settle } from './stage-fakes.mjs';

function recordingFaults() {
  const reported = [];
  const faults = createFaultReport({ log: { error: (where, reason) => reported.push({ where, reason }) } });
  return { faults, reported };
}

const refusals = [
  ['a bridge refusal', () => 'window not laid out yet'],
  ['a browser refusal', () => new DOMException('not allowed', 'NotAllowedError')],
];
const pageFaults = [
  ['a TypeError', () => new TypeError("Cannot read properties of undefined (reading 'x')")],
  ['a RangeError', () => new RangeError('Invalid array length')],
  ['a ReferenceError', () => new ReferenceError('spriteLayout is not defined')],
];

test('refusals are the bridge’s texts and the browser’s DOMExceptions, nothing else', () => {
  for (const [name, make] of refusals) assert.equal(isRefusal(make()), true, name);
  for (const [name, make] of [...pageFaults, ['an Error', () => new Error('x')], ['undefined', () => undefined]]) {
    assert.equal(isRefusal(make()), false, name);
  }
});

function startParts(faults, { getInit, applySpriteLayout = () => {}, listen = async () => () => {} }) {
  const state = createPageState();
  const started = [];
  const start = createStart({
    state,
    invoke: async (cmd) => (cmd === 'get_init' ? getInit() : { ...state.settings }),
    listen,
    elements: { menuTest: new FakeElement('div', 'menu-test') },
    makeImage: () => ({ decode: async () => {} }),
    requestFrame: () => {},
    player: { startBlankFrameMonitor() {} },
    display: {},
    placement: { applySpriteLayout, handleLayoutChanged() {}, forgetPosition() {}, restorePosition() {} },
    bubble: { applySettings() {} },
    lines: {},
    link: { startConnectionTick: () => started.push('tick') },
    sounds: {},
    controlEvents: {},
    faults,
  });
  return { start, started, state };
}

function placementParts(faults, petWindow) {
  const state = createPageState();
  const stored = new Map();
  const placement = createPlacement({
    state,
    invoke: async () => null,
    petWindow,
    elements: { bubbleEl: new FakeElement('div'), petImg: new FakeElement('img'), videoLayers: [] },
    storage: { get: (k) => stored.get(k) ?? null, set: (k, v) => stored.set(k, v), remove: (k) => stored.delete(k) },
    bubble: { layoutBubble() {} },
    hitArea: { reportHitArea() {} },
    render() {},
    faults,
  });
  return { placement, state };
}

function menuParts(faults, setHit) {
  const sent = [];
  const win = new FakeElement('window');
  const elements = {
    menuEl: new FakeElement('div', 'menu'),
    menuSettings: new FakeElement('div'),
    menuTest: new FakeElement('div'),
    menuVrek: new FakeElement('div'),
    petImg: Object.assign(new FakeElement('img'), { offsetLeft: 53, offsetTop: 176, offsetWidth: 110, offsetHeight: 146 }),
  };
  const invoke = async (cmd, args) => {
    sent.push(args);
    return setHit(args);
  };
  const menu = createMenu({ invoke, elements, win, bubble: {}, host: { webUrl: () => '' }, faults });
  return { menu, sent, elements };
}

// Each path makes its failure be the given reason; the page goes on.
const paths = [
  {
    name: 'the start facts',
    async run(faults, reason) {
      const { start, started } = startParts(faults, {
        getInit: async () => {
          throw reason;
        },
      });
      await start.loadInit();
      assert.deepEqual(started, ['tick'], 'the host link starts all the same');
    },
  },
  {
    name: 'the sprite layout at the start',
    async run(faults, reason) {
      const { start, started } = startParts(faults, {
        getInit: async () => ({ debug: false, version: '1', ws_url: '', sprite_w: 110, sprite_h: 146 }),
        applySpriteLayout: () => {
          throw reason;
        },
      });
      await start.loadInit();
      assert.deepEqual(started, ['tick']);
    },
  },
  {
    name: 'the edge test command',
    async run(faults, reason) {
      const layouts = [];
      const runTestCommand = createTestCommandRunner({
        render() {},
        showDockedSide() {},
        dockToEdge: async () => {
          throw reason;
        },
        layoutBubble: () => layouts.push('layout'),
        faults,
      });
      runTestCommand({ cmd: 'edge', side: 'left' });
      await settle();
      assert.deepEqual(layouts, [], 'a failed dock leaves the bubble where it was');
    },
  },
  {
    name: 'the snap at a drag’s end',
    async run(faults, reason) {
      const fail = async () => {
        throw reason;
      };
      const petWindow = { currentMonitor: fail, outerPosition: fail, outerSize: fail, scaleFactor: fail };
      const { placement, state } = placementParts(faults, petWindow);
      state.flags.edge = 'left';
      await placement.snapToEdge();
      assert.equal(state.flags.edge, null);
    },
  },
  {
    name: 'the hit-area report',
    async run(faults, reason) {
      const { menu } = menuParts(faults, async () => {
        throw reason;
      });
      menu.reportHitArea();
      await settle();
    },
  },
  {
    name: 'the trace forwarding',
    async run(faults, reason) {
      const state = createPageState();
      const trace = createTrace({
        state,
        invoke: async () => {
          throw reason;
        },
        faults,
      });
      trace.setForwarding(true);
      trace.recordTrace('line', 'done', 'hi', '已显示');
      await settle();
    },
  },
  {
    name: 'the local store',
    async run(faults, reason) {
      const fail = () => {
        throw reason;
      };
      const storage = createStorage({ getItem: fail, setItem: fail, removeItem: fail }, faults);
      assert.equal(storage.get('k'), null);
      storage.set('k', 'v');
      storage.remove('k');
    },
  },
];

describe('a failure in each path', () => {
  for (const path of paths) {
    test(path.name, async () => {
      for (const [name, make] of refusals) {
        const { faults, reported } = recordingFaults();
        await path.run(faults, make());
        assert.deepEqual(reported, [], `${name} is let go`);
      }
      for (const [name, make] of pageFaults) {
        const { faults, reported } = recordingFaults();
        const reason = make();
        await path.run(faults, reason);
        assert.ok(reported.length > 0, `${name} is reported`);
        assert.ok(
          reported.every((r) => r.reason === reason),
          `${name} is reported as it was thrown`,
        );
      }
    });
  }
});

test('a refused subscription is reported: the page would never hear the event', async () => {
  const { faults, reported } = recordingFaults();
  const { start } = startParts(faults, {
    getInit: async () => ({}),
    listen: async (event) => {
      if (event === 'layout-changed') throw 'no such event';
      return () => {};
    },
  });
  start.subscribeLayoutEvents();
  await settle();
  assert.deepEqual(
    reported.map((r) => [r.where, r.reason]),
    [['not listening to layout-changed:', 'no such event']],
  );
});

describe('the hit-area report', () => {
  test('a taken area is not sent again; a refused one is, at the next report', async () => {
    let refuse = true;
    const { faults, reported } = recordingFaults();
    const { menu, sent } = menuParts(faults, async () => {
      if (refuse) throw 'refused';
      return null;
    });
    menu.reportHitArea();
    menu.reportHitArea();
    assert.equal(sent.length, 1, 'the same area is not sent while its answer is awaited');
    await settle();
    refuse = false;
    menu.reportHitArea();
    await settle();
    menu.reportHitArea();
    await settle();
    assert.equal(sent.length, 2, 'sent again once refused, then taken and kept');
    assert.deepEqual(reported, []);
  });

  test('the answer of an area since replaced does not count as the new one taken', async () => {
    const answers = [];
    const { faults } = recordingFaults();
    const { menu, sent, elements } = menuParts(
      faults,
      () =>
        new Promise((resolve, reject) => {
          answers.push({ resolve, reject });
        }),
    );
    menu.reportHitArea();
    elements.petImg.offsetTop = 100;
    menu.reportHitArea();
    answers[0].resolve(null);
    answers[1].reject('refused');
    await settle();
    elements.petImg.offsetTop = 176;
    menu.reportHitArea();
    assert.equal(sent.length, 3, 'the first area was not the one last sent, so it is sent again');
  });
});
