// Where the window stands (restore, reset, dock, snap, layout changes) and
// what it tells the native side about its solid area, the menu included,
// over a fake window whose monitors, frame and failures each case sets.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { buildPlacementParts, settle } from './stage-fakes.mjs';

const fullHd = { position: { x: 0, y: 0 }, size: { width: 1920, height: 1080 } };
const leftHd = { position: { x: -1280, y: 360 }, size: { width: 1280, height: 720 } };
// Her layout at scale 1: a 110 px sprite in a 216 px window leaves a 53 px
// band on each side.
const layout = { sprite_w: 110, sprite_h: 146, bubble_max_w: 216 };

// The window as the bridge shows it, physical px. fails names the reads that
// reject; moves lists the positions set.
function makeWindow({
  monitors = [fullHd],
  current = monitors[0],
  primary = monitors[0],
  position = { x: 800, y: 500 },
  size = { width: 216, height: 322 },
  scale = 1,
  fails = [],
} = {}) {
  const win = { position: { ...position }, moves: [] };
  const read = (name, value) => async () => {
    if (fails.includes(name)) throw `${name} failed`;
    return value();
  };
  Object.assign(win, {
    currentMonitor: read('currentMonitor', () => current),
    primaryMonitor: read('primaryMonitor', () => primary),
    availableMonitors: read('availableMonitors', () => monitors),
    outerPosition: read('outerPosition', () => ({ ...win.position })),
    outerSize: read('outerSize', () => ({ ...size })),
    scaleFactor: read('scaleFactor', () => scale),
    async setPosition(p) {
      if (fails.includes('setPosition')) throw 'setPosition failed';
      assert.equal(p.type, 'Physical');
      win.position = { x: p.x, y: p.y };
      win.moves.push([p.x, p.y]);
    },
  });
  return win;
}

function makeParts({ window: windowOptions, stored = {}, laidOut = true, answers, webUrl } = {}) {
  const petWindow = makeWindow(windowOptions);
  const parts = buildPlacementParts({ petWindow, answers, webUrl });
  for (const [key, value] of Object.entries(stored)) parts.stored.set(key, value);
  if (laidOut) parts.placement.applySpriteLayout(layout);
  return { ...parts, petWindow };
}

describe('restorePosition', () => {
  const cases = [
    { name: 'no stored position: bottom-right corner, 24 px in', moves: [[1680, 734]] },
    // 24 × 1.0625 = 25.5 goes up to 26.
    { name: 'the margin rounds half up', window: { scale: 1.0625 }, moves: [[1678, 732]] },
    {
      name: 'the primary monitor, not the current one',
      window: { monitors: [fullHd, leftHd], current: leftHd, primary: fullHd },
      moves: [[1680, 734]],
    },
    { name: 'a stored position on a monitor is kept', stored: '100,200', moves: [[100, 200]] },
    { name: 'a stored text that is not two numbers', stored: '100;200', moves: [[1680, 734]] },
    { name: 'a stored text with a non-number', stored: '100,2x', moves: [[1680, 734]] },
    // Her sprite (53 px in from the window's left) is brought onto the
    // monitor's right edge; the height stays.
    { name: 'a stored position off every monitor', stored: '5000,200', moves: [[1757, 200]] },
    {
      name: 'off every monitor before the layout: the native record gives her size',
      stored: '5000,200',
      laidOut: false,
      answers: { get_init: layout },
      moves: [[1757, 200]],
    },
    {
      name: 'off every monitor, neither layout nor record: the window stands for her',
      stored: '5000,200',
      laidOut: false,
      answers: { get_init: new Error('no record') },
      moves: [[1704, 200]],
    },
    {
      name: 'the nearest of two monitors',
      window: { monitors: [fullHd, leftHd] },
      stored: '-1600,900',
      moves: [[-1333, 758]],
    },
    {
      name: 'monitors unreadable: the stored position as it is',
      window: { fails: ['availableMonitors'] },
      stored: '5000,200',
      moves: [[5000, 200]],
    },
    { name: 'no primary monitor: nothing moves', window: { primary: null }, moves: [] },
    { name: 'a failing read: nothing moves', window: { fails: ['outerSize'] }, moves: [] },
    { name: 'a failing move ends it quietly', window: { fails: ['setPosition'] }, moves: [] },
  ];
  for (const c of cases) {
    test(c.name, async () => {
      const { placement, petWindow, stored } = makeParts({
        ...c,
        stored: c.stored === undefined ? {} : { 'mochito-position-v2': c.stored },
      });
      await placement.restorePosition();
      assert.deepEqual(petWindow.moves, c.moves);
      assert.equal(stored.get('mochito-position-v2') ?? null, c.stored ?? null, 'nothing stored');
    });
  }

  test('a reset forgets the stored position and keeps the docked side', async () => {
    const { placement, petWindow, stored, state } = makeParts({
      stored: { 'mochito-position-v2': '100,200', 'mochito-edge-v1': 'left' },
    });
    placement.restoreEdge();
    await placement.resetPosition();
    assert.deepEqual(petWindow.moves, [[1680, 734]]);
    assert.equal(stored.has('mochito-position-v2'), false);
    assert.equal(state.flags.edge, 'left');
    assert.equal(stored.get('mochito-edge-v1'), 'left');
  });

  test('the stored edge is restored; an empty one leaves her undocked', () => {
    for (const [text, edge] of [
      ['right', 'right'],
      ['', null],
    ]) {
      const { placement, state } = makeParts({ stored: { 'mochito-edge-v1': text } });
      placement.restoreEdge();
      assert.equal(state.flags.edge, edge, JSON.stringify(text));
    }
  });
});

test('dockToEdge: the side band off the monitor, the height kept; no monitor, no move; a failure rejects', async () => {
  const cases = [
    { side: 'left', moves: [[-53, 500]] },
    { side: 'right', moves: [[1757, 500]] },
    // Before the first layout there is no band: the window's own edge.
    { side: 'right', laidOut: false, moves: [[1704, 500]] },
    { side: 'left', window: { position: { x: 800, y: 5000 }, monitors: [leftHd] }, moves: [[-1333, 5000]] },
    { side: 'left', window: { current: null }, moves: [] },
  ];
  for (const c of cases) {
    const { placement, petWindow } = makeParts(c);
    await placement.dockToEdge(c.side);
    assert.deepEqual(petWindow.moves, c.moves, JSON.stringify(c));
  }
  const { placement } = makeParts({ window: { fails: ['scaleFactor'] } });
  await assert.rejects(placement.dockToEdge('left'));
});

describe('snapToEdge', () => {
  const cases = [
    // Sprite left at 24 px from the monitor's left edge: near enough.
    { name: 'near the left edge', position: { x: -29, y: 500 }, moves: [[-53, 500]], edge: 'left' },
    { name: 'past the left edge', position: { x: -200, y: 500 }, moves: [[-53, 500]], edge: 'left' },
    { name: 'just too far from the left edge', position: { x: -28, y: 500 }, moves: [], edge: null },
    { name: 'near the right edge', position: { x: 1740, y: 500 }, moves: [[1757, 500]], edge: 'right' },
    { name: 'in the middle', position: { x: 800, y: 500 }, moves: [], edge: null },
    // Let go low on the monitor: her feet come back onto it.
    { name: 'her feet below the monitor', position: { x: 800, y: 900 }, moves: [[800, 758]], edge: null },
  ];
  for (const c of cases) {
    test(c.name, async () => {
      const { placement, petWindow, stored, state } = makeParts({ window: { position: c.position } });
      state.flags.edge = 'right';
      await placement.snapToEdge();
      assert.deepEqual(petWindow.moves, c.moves);
      assert.equal(state.flags.edge, c.edge);
      assert.equal(stored.get('mochito-edge-v1'), c.edge ?? '');
    });
  }

  for (const window of [{ current: null }, { fails: ['outerPosition'] }]) {
    test(`${window.current === null ? 'no monitor' : 'a failing read'}: undocked, the stored edge kept`, async () => {
      const { placement, petWindow, stored, state } = makeParts({ window, stored: { 'mochito-edge-v1': 'left' } });
      state.flags.edge = 'left';
      await placement.snapToEdge();
      assert.deepEqual(petWindow.moves, []);
      assert.equal(state.flags.edge, null);
      assert.equal(stored.get('mochito-edge-v1'), 'left');
    });
  }
});

describe('the docked side', () => {
  test('set: kept for the next start and shown; docked or undocked for now: shown, the kept side stays', () => {
    const { placement, stored, state, rendered } = makeParts({ stored: { 'mochito-edge-v1': 'right' } });
    placement.setDockedSide('left');
    assert.deepEqual([state.flags.edge, stored.get('mochito-edge-v1'), rendered.length], ['left', 'left', 1]);
    placement.showUndocked();
    assert.deepEqual([state.flags.edge, stored.get('mochito-edge-v1'), rendered.length], [null, 'left', 2]);
    placement.showDockedSide('right');
    assert.deepEqual([state.flags.edge, stored.get('mochito-edge-v1'), rendered.length], ['right', 'left', 3]);
    placement.setDockedSide(null);
    assert.deepEqual([state.flags.edge, stored.get('mochito-edge-v1'), rendered.length], [null, '', 4]);
  });
});

describe('handleLayoutChanged', () => {
  // The native side keeps the window's bottom centre; here the window grew
  // to 432 × 644 with a 220 × 292 sprite (a band of 106 px).
  const grown = { sprite_w: 220, sprite_h: 292, bubble_max_w: 432 };
  const size = { width: 432, height: 644 };
  const cases = [
    {
      name: 'docked right: docked again with the new band',
      edge: 'right',
      position: { x: 1650, y: 400 },
      moves: [[1594, 400]],
    },
    // Docked, and her head above the monitor's top: she comes down onto it.
    { name: 'docked left, head above the top', edge: 'left', position: { x: -60, y: -400 }, moves: [[-106, -352]] },
    { name: 'undocked and off the right edge: pulled back', position: { x: 1700, y: 400 }, moves: [[1594, 400]] },
    { name: 'undocked and below the bottom: raised', position: { x: 800, y: 600 }, moves: [[800, 436]] },
    { name: 'undocked and on the monitor: stays, stored all the same', position: { x: 800, y: 400 }, moves: [] },
  ];
  for (const c of cases) {
    test(c.name, async () => {
      const parts = makeParts({ window: { size, position: c.position } });
      const { placement, petWindow, stored, state, elements, callsOf } = parts;
      state.flags.edge = c.edge ?? null;
      await placement.handleLayoutChanged(grown);
      assert.deepEqual(petWindow.moves, c.moves);
      assert.equal(stored.get('mochito-position-v2'), `${petWindow.position.x},${petWindow.position.y}`);
      assert.equal(state.layout.spriteWidth, 220);
      assert.equal(state.layout.bubbleMaxWidth, 432);
      for (const el of [elements.petImg, ...elements.videoLayers]) {
        assert.deepEqual([el.style.width, el.style.height, el.style.marginLeft], ['220px', '292px', '-110px']);
      }
      assert.equal(elements.bubbleEl.style.bottom, '302px');
      assert.equal(callsOf('set_hit').length, 1, 'one report while the area stays');
    });
  }

  test('a failing dock stops it: no second bubble layout, nothing stored', async () => {
    const { placement, stored, state, bubbles } = makeParts({ window: { fails: ['outerSize'] } });
    state.flags.edge = 'left';
    bubbles.length = 0;
    await placement.handleLayoutChanged(grown);
    assert.deepEqual(bubbles, ['layout']);
    assert.equal(stored.has('mochito-position-v2'), false);
  });
});

describe('hit area and menu', () => {
  const image = { offsetLeft: 53, offsetTop: 176, offsetWidth: 110, offsetHeight: 146 };
  const free = { force: false, rects: [{ x: 53, y: 176, w: 110, h: 146 }] };
  const forced = { force: true, rects: [] };
  function makeMenu(options) {
    const parts = makeParts({ laidOut: false, ...options });
    Object.assign(parts.elements.petImg, image);
    Object.assign(parts.elements.menuEl, { offsetWidth: 120, offsetHeight: 110 });
    parts.menu.reportHitArea();
    return parts;
  }
  const release = { button: 0, buttons: 0, pointerId: 1 };
  const press = { button: 0, buttons: 1, pointerId: 1, clientX: 100, clientY: 250, screenX: 900, screenY: 750 };
  const down = ['img', 'pointerdown', press];
  const rightClick = ['img', 'contextmenu', { clientX: 10, clientY: 20 }];
  const click = ['win', 'click'];
  const blur = ['win', 'blur'];

  // Each case: events on the image (img) or the window (win), then the
  // reports sent after the first one and whether the menu is open.
  const cases = [
    { name: 'the same area is sent once', steps: [['win', 'resize']], reports: [], open: false },
    {
      name: 'a press forces it, the release frees it',
      steps: [down, ['img', 'pointerup', release], ['win', 'pointerup', release]],
      reports: [forced, free],
      open: false,
    },
    {
      name: 'another button presses nothing',
      steps: [['img', 'pointerdown', { ...press, button: 2 }]],
      reports: [],
      open: false,
    },
    { name: 'the menu forces it until a click', steps: [rightClick, click], reports: [forced, free], open: false },
    { name: 'the window blur closes the menu', steps: [rightClick, blur], reports: [forced, free], open: false },
    {
      name: 'a release with the menu open stays forced',
      steps: [rightClick, down, ['img', 'pointerup', release]],
      reports: [forced],
      open: true,
    },
  ];
  for (const c of cases) {
    test(c.name, async () => {
      const { elements, win, callsOf } = makeMenu();
      for (const [target, name, event] of c.steps) {
        (target === 'img' ? elements.petImg : win).dispatch(name, { preventDefault() {}, ...event });
      }
      await settle();
      assert.deepEqual(callsOf('set_hit'), [free, ...c.reports]);
      assert.equal(elements.menuEl.classList.contains('open'), c.open);
    });
  }

  test('a refused report is sent again at the next report, not while its answer is awaited', async () => {
    const { menu, elements, callsOf } = makeMenu({ answers: { set_hit: new Error('refused') } });
    menu.reportHitArea();
    elements.petImg.offsetTop = 100;
    menu.reportHitArea();
    await settle();
    menu.reportHitArea();
    const moved = { force: false, rects: [{ ...free.rects[0], y: 100 }] };
    assert.deepEqual(callsOf('set_hit'), [free, moved, moved]);
  });

  test('the menu opens at the pointer, kept 4 px inside the window', () => {
    for (const [x, y, left, top] of [
      [10, 20, '10px', '20px'],
      [200, 300, '92px', '208px'],
      [0, -5, '4px', '4px'],
    ]) {
      const { elements } = makeMenu();
      elements.petImg.dispatch('contextmenu', { preventDefault() {}, clientX: x, clientY: y });
      assert.deepEqual([elements.menuEl.style.left, elements.menuEl.style.top], [left, top], `${x},${y}`);
    }
  });

  const items = [
    { item: 'menuSettings', cmd: 'open_settings', args: undefined, failure: '打不开设置窗口' },
    { item: 'menuTest', cmd: 'open_test', args: undefined, failure: '打不开测试面板' },
    { item: 'menuVrek', cmd: 'open_url', args: { url: 'https://vrek.test/' }, failure: '打不开 VREK 网页' },
  ];
  for (const { item, cmd, args, failure } of items) {
    test(`${cmd} from the menu closes it, and a refusal says so`, async () => {
      for (const refused of [false, true]) {
        const { elements, win, calls, callsOf, bubbles } = makeMenu({
          webUrl: 'https://vrek.test/',
          answers: refused ? { [cmd]: new Error('refused') } : {},
        });
        elements.petImg.dispatch('contextmenu', { preventDefault() {}, clientX: 10, clientY: 20 });
        elements[item].dispatch('click');
        win.dispatch('click');
        await settle();
        assert.equal(elements.menuEl.classList.contains('open'), false);
        assert.deepEqual(callsOf(cmd), [args]);
        assert.equal(calls.filter((c) => c.cmd.startsWith('open_')).length, 1);
        assert.deepEqual(bubbles.filter(Array.isArray), refused ? [[failure, 3000]] : []);
      }
    });
  }

  test('the host page item does nothing until the host gives its address, and shows then', async () => {
    const { elements, menu, calls, bubbles } = makeMenu();
    elements.menuVrek.setAttribute('hidden', '');
    elements.menuVrek.dispatch('click');
    await settle();
    assert.equal(calls.filter((c) => c.cmd === 'open_url').length, 0);
    assert.deepEqual(bubbles.filter(Array.isArray), []);
    menu.setHostWebUrlShown();
    assert.equal(elements.menuVrek.hasAttribute('hidden'), false);
  });

  test('a new viewport lays the bubble out and reports the area measured in it', async () => {
    const { elements, win, bubbles, callsOf } = makeMenu();
    bubbles.length = 0;
    elements.petImg.offsetTop = 300;
    win.dispatch('resize');
    await settle();
    assert.deepEqual(bubbles, ['layout']);
    assert.deepEqual(callsOf('set_hit').at(-1), { force: false, rects: [{ ...free.rects[0], y: 300 }] });
  });
});

describe('the part of her window that her monitor shows, for the bubble', () => {
  test('read after she is placed, docked or let go; the bubble laid out again only when it changed', async () => {
    const { placement, petWindow, state, bubbles } = makeParts({ stored: { 'mochito-position-v2': '1740,500' } });
    await placement.restorePosition();
    assert.deepEqual(state.layout.shownPart, { left: 0, right: 180 }, 'hanging 36 px past the right edge');
    bubbles.length = 0;
    await placement.noteShownPart();
    assert.deepEqual(bubbles, [], 'unchanged: no new layout');
    await placement.snapToEdge();
    assert.deepEqual(petWindow.moves.at(-1), [1757, 500]);
    assert.deepEqual(state.layout.shownPart, { left: 0, right: 163 });
    await placement.dockToEdge('left');
    assert.deepEqual(state.layout.shownPart, { left: 53, right: 216 });
    assert.equal(bubbles.at(-1), 'layout');
    petWindow.position = { x: 800, y: 500 };
    await placement.noteShownPart();
    assert.deepEqual(state.layout.shownPart, { left: 0, right: 216 }, 'whole again');
  });

  test('at scale 2 in CSS px; a failing read keeps what was known', async () => {
    const { placement, petWindow, state } = makeParts({
      window: { position: { x: -40, y: 500 }, size: { width: 432, height: 644 }, scale: 2 },
    });
    await placement.noteShownPart();
    assert.deepEqual(state.layout.shownPart, { left: 20, right: 216 });
    petWindow.currentMonitor = async () => {
      throw new Error('gone');
    };
    await placement.noteShownPart();
    assert.deepEqual(state.layout.shownPart, { left: 20, right: 216 });
  });
});
