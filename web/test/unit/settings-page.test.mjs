import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createSettingsPage } from '../../src/settings/settings-page.js';
import { enableMockTimers } from './mock-timers.mjs';

// Just enough of the DOM for the settings page, with range inputs that clamp
// and step their value the way browsers do.
class FakeElement {
  constructor(tag, attrs = {}) {
    this.tag = tag;
    this.attrs = { ...attrs };
    this.children = [];
    this.listeners = {};
    this.textContent = attrs.text ?? '';
    this.checked = false;
    this.className = attrs.class ?? '';
    this.props = {};
    this.style = { setProperty: (k, v) => (this.props[k] = v) };
    const el = this;
    this.classList = {
      toggle(name, on) {
        const set = new Set(el.className.split(' ').filter(Boolean));
        if (on) set.add(name);
        else set.delete(name);
        el.className = [...set].join(' ');
      },
      contains: (name) => el.className.split(' ').includes(name),
    };
    this._value = '';
  }
  get min() { return this.attrs.min; }
  set min(v) { this.attrs.min = v; this.value = this._value; }
  get max() { return this.attrs.max; }
  set max(v) { this.attrs.max = v; this.value = this._value; }
  get value() { return this._value; }
  set value(v) {
    if (this.attrs.type !== 'range') {
      this._value = String(v);
      return;
    }
    const min = Number(this.attrs.min);
    const max = Number(this.attrs.max);
    const step = Number(this.attrs.step);
    let n = Number(v);
    if (!Number.isFinite(n) || String(v) === '') n = min + (max - min) / 2;
    n = Math.min(Math.max(n, min), max);
    let stepped = min + Math.round((n - min) / step) * step;
    if (stepped > max) stepped -= step;
    this._value = String(stepped);
  }
  setAttribute(k, v) { this.attrs[k] = String(v); }
  getAttribute(k) { return this.attrs[k] ?? null; }
  append(...nodes) { this.children.push(...nodes); }
  replaceChildren() { this.children = []; }
  addEventListener(type, fn) { (this.listeners[type] ??= []).push(fn); }
  fire(type) { for (const fn of this.listeners[type] ?? []) fn({ type }); }
  // Puts a value into the control the way a user would and fires its events.
  input(value) { this.value = value; this.fire('input'); }
  release() { this.fire('change'); }
  click() { this.fire('click'); }
}

function makeDocument() {
  const range = (min, max, step) => ({ type: 'range', min: String(min), max: String(max), step: String(step) });
  const els = {
    petScale: new FakeElement('input', range(50, 200, 5)),
    bubbleScale: new FakeElement('input', range(50, 200, 5)),
    petScaleLabel: new FakeElement('output'),
    bubbleScaleLabel: new FakeElement('output'),
    scaleHint: new FakeElement('p', { text: '拖动时桌宠实时跟着变，松手才保存。' }),
    styles: new FakeElement('div'),
    bubbleMs: new FakeElement('input', range(2000, 15000, 500)),
    bubbleMsLabel: new FakeElement('output'),
    lines: new FakeElement('input', { type: 'checkbox' }),
    linesFolder: new FakeElement('code', { text: '~/.local/share' }),
    linesFile: new FakeElement('code', { text: 'com.vrek.mochito/lines.json' }),
    sound: new FakeElement('input', { type: 'checkbox' }),
    balanceAlert: new FakeElement('input', { type: 'checkbox' }),
    balanceRow: new FakeElement('div', { class: 'row' }),
    balanceThreshold: new FakeElement('input', { type: 'number' }),
    resetPos: new FakeElement('button'),
    quit: new FakeElement('button'),
    quitVrek: new FakeElement('button', { text: '退出 VREK', class: 'danger' }),
    status: new FakeElement('p'),
  };
  return {
    els,
    getElementById: (id) => els[id] ?? null,
    createElement: (tag) => new FakeElement(tag),
  };
}

// answers: command → value, or a function (args) → value; a function may throw
// to reject. Unlisted commands resolve with null.
function makeBridge(answers = {}) {
  const calls = [];
  const invoke = async (cmd, args = {}) => {
    calls.push({ cmd, args: structuredClone(args) });
    const answer = answers[cmd];
    const value = typeof answer === 'function' ? await answer(args) : answer;
    return value === undefined ? null : structuredClone(value);
  };
  return { invoke, calls, of: (cmd) => calls.filter((c) => c.cmd === cmd) };
}

const flush = () => new Promise((resolve) => setImmediate(resolve));

async function openPage(answers, { start = true } = {}) {
  const doc = makeDocument();
  const win = new FakeElement('window');
  const bridge = makeBridge(answers);
  const page = createSettingsPage({ invoke: bridge.invoke, doc, win });
  page.attachHandlers();
  if (start) await page.initSettingsPage();
  return { ...doc, page, bridge, win };
}

const stored = {
  bubble_style: 'note',
  bubble_ms: 5200,
  sound: false,
  pet_scale: 1.8,
  bubble_scale: 1.37,
  lines: false,
  balance_alert: false,
  balance_threshold: 12.5,
};

test('with get_settings failing the page shows the defaults and says so', async (t) => {
  enableMockTimers(t.mock, ['setTimeout']);
  const { els, page } = await openPage({
    get_settings: () => {
      throw 'boom';
    },
  });
  assert.equal(els.petScaleLabel.textContent, '135%');
  assert.equal(els.bubbleScaleLabel.textContent, '120%');
  assert.equal(els.bubbleMsLabel.textContent, '5.0 秒');
  const selected = els.styles.children.filter((c) => c.getAttribute('aria-selected') === 'true');
  assert.deepEqual(selected.map((c) => c.children[1].textContent), ['经典']);
  assert.ok(els.lines.checked && els.sound.checked && els.balanceAlert.checked);
  assert.equal(els.balanceThreshold.value, '5');
  assert.equal(els.status.textContent, '读取设置失败，显示的是默认值');
  assert.equal(page.pageSettings.pet_scale, 1.35);
  t.mock.timers.tick(2499);
  assert.equal(els.status.textContent, '读取设置失败，显示的是默认值');
  t.mock.timers.tick(1);
  assert.equal(els.status.textContent, '');
});

test('stored values show as the controls can hold them, the record keeps them', async () => {
  const { els, page } = await openPage({ get_settings: stored, size_limits: [0.5, 1.5, 2.0] });
  assert.equal(els.petScale.max, '150');
  assert.equal(els.petScale.value, '150');
  assert.equal(els.petScaleLabel.textContent, '150%');
  assert.equal(els.bubbleScale.value, '135');
  assert.equal(els.bubbleScaleLabel.textContent, '135%');
  assert.equal(els.bubbleMs.value, '5000');
  assert.equal(els.bubbleMsLabel.textContent, '5.2 秒');
  assert.equal(els.styles.props['--bubble-scale'], '1.37');
  assert.equal(page.pageSettings.pet_scale, 1.8);
  assert.ok(!els.lines.checked && !els.sound.checked && !els.balanceAlert.checked);
  assert.ok(els.balanceRow.classList.contains('disabled'));
  assert.equal(els.balanceThreshold.value, '12.5');
  assert.match(els.scaleHint.textContent, /桌宠最大 150%——/);
  const cards = els.styles.children;
  assert.deepEqual(
    cards.map((c) => [c.children[0].getAttribute('data-style'), c.children[0].textContent, c.children[1].textContent, c.getAttribute('aria-selected'), c.getAttribute('role')]),
    [
      ['classic', '任务完成', '经典', 'false', 'option'],
      ['dark', '任务完成', '暗色', 'false', 'option'],
      ['glass', '任务完成', '玻璃', 'false', 'option'],
      ['note', '任务完成', '便签', 'true', 'option'],
      ['pixel', '任务完成', '像素', 'false', 'option'],
    ],
  );
});

test('size_limits of 1.777: slider maximum 177, slider stops at 175, hint carries 177', async () => {
  const { els } = await openPage({ get_settings: { ...stored, pet_scale: 2 }, size_limits: [0.5, 1.7777777777777777, 2.0] });
  assert.equal(els.petScale.max, '177');
  assert.equal(els.petScale.value, '175');
  assert.equal(els.petScaleLabel.textContent, '175%');
  assert.ok(els.scaleHint.textContent.includes('这块屏幕上桌宠最大 177%——再大就超出动作素材的原生分辨率，画面会发虚。'));
});

test('stored scales the sliders cannot hold show at the bound she is laid out at', async () => {
  const cases = [
    // [pet_scale, bubble_scale, size_limits, pet label, bubble label]
    [1e308, 1e308, [0.5, 2.0, 2.0], '200%', '200%'],
    [1e308, 1.2, [0.5, 1.5, 2.0], '150%', '120%'],
    [Number.MAX_VALUE, -Number.MAX_VALUE, [0.5, 2.0, 2.0], '200%', '50%'],
    [-1e308, 1e307, [0.5, 2.0, 2.0], '50%', '200%'],
    [-3, 0, [0.5, 2.0, 2.0], '50%', '50%'],
    [1e308, 1e308, null, '200%', '200%'], // size_limits failed: the markup's bounds
  ];
  for (const [pet, bubble, limits, petLabel, bubbleLabel] of cases) {
    const sizeLimits = limits ?? (() => {
      throw 'nope';
    });
    const { els, page } = await openPage({ get_settings: { ...stored, pet_scale: pet, bubble_scale: bubble }, size_limits: sizeLimits });
    const what = `pet_scale ${pet}, bubble_scale ${bubble}, size_limits ${limits}`;
    assert.deepEqual([els.petScaleLabel.textContent, els.bubbleScaleLabel.textContent], [petLabel, bubbleLabel], what);
    assert.deepEqual([els.petScale.value, els.bubbleScale.value], [petLabel, bubbleLabel].map((l) => l.slice(0, -1)), what);
    assert.equal(page.pageSettings.pet_scale, pet, 'the record keeps its value until a slider moves');
  }
});

test('the lines hint names the rendezvous directory the layout record carries', async () => {
  const cases = [
    // [get_init answer (a function rejects), folder shown, file shown]
    [{ rendezvous_dir: '/srv/elsewhere/com.vrek.mochito' }, '/srv/elsewhere', 'com.vrek.mochito/lines.json'],
    [{ rendezvous_dir: '' }, '~/.local/share', 'com.vrek.mochito/lines.json'],
    [{ ws_url: '' }, '~/.local/share', 'com.vrek.mochito/lines.json'],
    [() => {
      throw 'init info not ready';
    }, '~/.local/share', 'com.vrek.mochito/lines.json'],
  ];
  for (const [answer, folder, file] of cases) {
    const { els } = await openPage({ get_settings: stored, get_init: answer });
    assert.deepEqual([els.linesFolder.textContent, els.linesFile.textContent], [folder, file], JSON.stringify(answer));
    assert.equal(els.status.textContent, '', 'nothing is reported');
  }
});

test('a failed size_limits keeps the markup bounds and hint silently', async () => {
  const { els } = await openPage({
    get_settings: stored,
    size_limits: () => {
      throw 'nope';
    },
  });
  assert.equal(els.petScale.max, '200');
  assert.equal(els.scaleHint.textContent, '拖动时桌宠实时跟着变，松手才保存。');
  assert.equal(els.status.textContent, '');
  assert.equal(els.petScaleLabel.textContent, '180%');
});

test('dragging a size slider previews every value and saves once on release', async () => {
  const { els, bridge } = await openPage({ get_settings: stored });
  for (const v of [150, 155, 160]) els.bubbleScale.input(v);
  assert.deepEqual(
    bridge.of('preview_size').map((c) => c.args.settings.bubble_scale),
    [1.5, 1.55, 1.6],
  );
  assert.deepEqual(Object.keys(bridge.of('preview_size')[0].args.settings), Object.keys(stored));
  assert.equal(els.bubbleScaleLabel.textContent, '160%');
  assert.equal(els.styles.props['--bubble-scale'], '1.6');
  assert.equal(bridge.of('set_settings').length, 0);
  els.bubbleScale.release();
  await flush();
  assert.deepEqual(bridge.of('set_settings').map((c) => c.args), [
    { settings: { ...stored, bubble_scale: 1.6 } },
  ]);
  assert.equal(els.status.textContent, '已保存');
});

test('moving the pet slider replaces a stored value that the slider could not show', async () => {
  const { els, page, bridge } = await openPage({ get_settings: stored, size_limits: [0.5, 1.5, 2.0] });
  els.petScale.input(145);
  assert.equal(page.pageSettings.pet_scale, 1.45);
  assert.equal(bridge.of('preview_size').at(-1).args.settings.pet_scale, 1.45);
});

test('the duration slider sends nothing until release; the label follows it', async () => {
  const { els, bridge } = await openPage({ get_settings: stored });
  els.bubbleMs.input(8500);
  els.bubbleMs.input(9000);
  assert.equal(els.bubbleMsLabel.textContent, '9.0 秒');
  assert.equal(bridge.calls.filter((c) => c.cmd === 'preview_size' || c.cmd === 'set_settings').length, 0);
  els.bubbleMs.release();
  assert.equal(bridge.of('set_settings')[0].args.settings.bubble_ms, 9000);
});

test('style cards select one style and save, also when clicked again', async () => {
  const { els, bridge } = await openPage({ get_settings: stored });
  const [, dark] = els.styles.children;
  dark.click();
  dark.click();
  assert.deepEqual(
    els.styles.children.map((c) => c.getAttribute('aria-selected')),
    ['false', 'true', 'false', 'false', 'false'],
  );
  assert.deepEqual(bridge.of('set_settings').map((c) => c.args.settings.bubble_style), ['dark', 'dark']);
});

test('boxes copy their state into the record and save', async () => {
  const { els, bridge } = await openPage({ get_settings: stored });
  els.lines.checked = true;
  els.lines.release();
  els.sound.checked = true;
  els.sound.release();
  const saved = bridge.of('set_settings').map((c) => c.args.settings);
  assert.deepEqual([saved[0].lines, saved[0].sound], [true, false]);
  assert.deepEqual([saved[1].lines, saved[1].sound], [true, true]);
});

test('balance alert box greys the threshold row; threshold entries are checked', async () => {
  const { els, page, bridge } = await openPage({});
  els.balanceAlert.checked = false;
  els.balanceAlert.release();
  assert.ok(els.balanceRow.classList.contains('disabled'));
  assert.equal(bridge.of('set_settings').at(-1).args.settings.balance_alert, false);
  assert.equal(bridge.of('set_settings').at(-1).args.settings.balance_threshold, 5);
  els.balanceAlert.checked = true;
  els.balanceAlert.release();
  assert.ok(!els.balanceRow.classList.contains('disabled'));

  const entries = [
    ['-3', 5, '5'],
    ['2.5', 2.5, '2.5'],
    ['12000', 12000, '12000'],
    ['', 0, '0'],
  ];
  for (const [typed, kept, shown] of entries) {
    els.balanceThreshold.value = typed;
    els.balanceThreshold.release();
    assert.equal(page.pageSettings.balance_threshold, kept, typed);
    assert.equal(els.balanceThreshold.value, shown, typed);
    assert.equal(bridge.of('set_settings').at(-1).args.settings.balance_threshold, kept, typed);
  }
  await flush();
  assert.equal(els.status.textContent, '已保存');
});

test('a rejected save shows the rejection text; a later status restarts the clearing', async (t) => {
  enableMockTimers(t.mock, ['setTimeout']);
  let fail = true;
  const { els } = await openPage({
    get_settings: stored,
    set_settings: () => {
      if (fail) throw '会合目录未就绪';
      return null;
    },
  });
  els.sound.release();
  await flush();
  assert.equal(els.status.textContent, '保存失败：会合目录未就绪');
  t.mock.timers.tick(2000);
  fail = false;
  els.sound.release();
  await flush();
  assert.equal(els.status.textContent, '已保存');
  t.mock.timers.tick(2000);
  assert.equal(els.status.textContent, '已保存');
  t.mock.timers.tick(500);
  assert.equal(els.status.textContent, '');
});

// What the controls show, as the user reads them.
function shownControls(els) {
  return {
    style: els.styles.children.filter((c) => c.getAttribute('aria-selected') === 'true').map((c) => c.children[1].textContent),
    petScale: [els.petScale.value, els.petScaleLabel.textContent],
    bubbleScale: [els.bubbleScale.value, els.bubbleScaleLabel.textContent, els.styles.props['--bubble-scale']],
    bubbleMs: [els.bubbleMs.value, els.bubbleMsLabel.textContent],
    boxes: [els.lines.checked, els.sound.checked, els.balanceAlert.checked],
    threshold: [els.balanceThreshold.value, els.balanceRow.classList.contains('disabled')],
  };
}

// One committed change per control, made as the user makes it.
const changes = {
  'a style card': (els) => els.styles.children[1].click(),
  'the lines box': (els) => {
    els.lines.checked = true;
    els.lines.release();
  },
  'the sound box': (els) => {
    els.sound.checked = true;
    els.sound.release();
  },
  'the balance alert box': (els) => {
    els.balanceAlert.checked = true;
    els.balanceAlert.release();
  },
  'the threshold field': (els) => {
    els.balanceThreshold.value = '40';
    els.balanceThreshold.release();
  },
  'the duration slider': (els) => {
    els.bubbleMs.input(9000);
    els.bubbleMs.release();
  },
  'the pet slider': (els) => {
    els.petScale.input(120);
    els.petScale.release();
  },
  'the bubble slider': (els) => {
    els.bubbleScale.input(90);
    els.bubbleScale.release();
  },
};

const WRITE_REFUSED = 'Permission denied (os error 13)';

test('a failed save puts the record in force back on every control, and its failure stays', async (t) => {
  enableMockTimers(t.mock, ['setTimeout']);
  for (const [control, change] of Object.entries(changes)) {
    const { els, page, bridge } = await openPage({
      get_settings: stored,
      set_settings: () => {
        throw WRITE_REFUSED;
      },
    });
    const before = shownControls(els);
    change(els);
    assert.notDeepEqual(bridge.of('set_settings')[0].args.settings, stored, `${control}: the change was sent`);
    await flush();
    assert.deepEqual(shownControls(els), before, `${control}: the controls show what is in force`);
    assert.deepEqual(page.pageSettings, stored, `${control}: the page's record is the one in force`);
    t.mock.timers.tick(60000);
    assert.equal(els.status.textContent, `保存失败：${WRITE_REFUSED}`, `${control}: the failure stays`);
  }
});

test('after a failed size save she is laid out at the sizes in force again; other fields preview nothing', async () => {
  const refuse = () => {
    throw 'No space left on device (os error 28)';
  };
  const { els, bridge } = await openPage({ get_settings: stored, set_settings: refuse });
  els.petScale.input(120);
  els.bubbleScale.input(90);
  els.bubbleScale.release();
  await flush();
  assert.deepEqual(
    bridge.of('preview_size').map((c) => [c.args.settings.pet_scale, c.args.settings.bubble_scale]),
    [[1.2, 1.37], [1.2, 0.9], [1.8, 1.37]],
  );
  assert.deepEqual(bridge.of('preview_size').at(-1).args.settings, stored);
  assert.equal(els.status.textContent, '保存失败：No space left on device (os error 28)');
  els.sound.checked = true;
  els.sound.release();
  await flush();
  assert.equal(bridge.of('preview_size').length, 3);
});

test('the failure stays until the next change or save; a later successful save clears it as usual', async (t) => {
  enableMockTimers(t.mock, ['setTimeout']);
  let answer = () => {
    throw WRITE_REFUSED;
  };
  const { els, page } = await openPage({ get_settings: stored, set_settings: () => answer(), reset_position: null });
  const failed = `保存失败：${WRITE_REFUSED}`;
  changes['the sound box'](els);
  await flush();
  assert.equal(els.status.textContent, failed);
  // A passing text over it gives way to the failure again.
  els.resetPos.click();
  await flush();
  assert.equal(els.status.textContent, '桌宠已回到主屏右下角');
  t.mock.timers.tick(2500);
  assert.equal(els.status.textContent, failed);
  // The next change, even one that is not saved yet, drops it.
  els.bubbleMs.input(9000);
  assert.equal(els.status.textContent, '');
  els.bubbleMs.release();
  await flush();
  assert.equal(els.status.textContent, failed, 'that save failed too');
  assert.equal(els.bubbleMsLabel.textContent, '5.2 秒');

  // Writable again: the same change is saved, and the line clears 2500 ms later.
  answer = () => null;
  changes['the sound box'](els);
  await flush();
  assert.equal(els.status.textContent, '已保存');
  assert.equal(page.pageSettings.sound, true);
  assert.equal(els.sound.checked, true);
  t.mock.timers.tick(2499);
  assert.equal(els.status.textContent, '已保存');
  t.mock.timers.tick(1);
  assert.equal(els.status.textContent, '');
  // A failure after that success puts back the record that success saved.
  answer = () => {
    throw WRITE_REFUSED;
  };
  changes['the lines box'](els);
  await flush();
  assert.deepEqual(page.pageSettings, { ...stored, sound: true });
  assert.deepEqual(shownControls(els).boxes, [false, true, false]);
});

test('saves in flight: only the last one sent, with no edit after it, decides what the controls show', async () => {
  const pending = [];
  const { els, page, bridge } = await openPage({
    get_settings: stored,
    set_settings: () => new Promise((resolve, reject) => pending.push({ resolve, reject })),
  });
  const answerAll = async (...outcomes) => {
    outcomes.forEach((ok, i) => (ok ? pending[i].resolve(null) : pending[i].reject(WRITE_REFUSED)));
    pending.length = 0;
    await flush();
  };

  // The first fails, the second, which carries the first change too, is saved.
  changes['the sound box'](els);
  changes['the lines box'](els);
  await answerAll(false, true);
  assert.deepEqual(page.pageSettings, { ...stored, sound: true, lines: true });
  assert.deepEqual(shownControls(els).boxes, [true, true, false]);
  assert.equal(els.status.textContent, '已保存');

  // The first is saved, the second fails: the first one's record is in force.
  changes['the balance alert box'](els);
  changes['the threshold field'](els);
  await answerAll(true, false);
  assert.deepEqual(page.pageSettings, { ...stored, sound: true, lines: true, balance_alert: true });
  assert.deepEqual(shownControls(els).threshold, ['12.5', false]);
  assert.equal(els.status.textContent, `保存失败：${WRITE_REFUSED}`);

  // A slider moved while a save is under way is not pulled back under the
  // user's hand when that save fails; its own save decides.
  changes['a style card'](els);
  els.petScale.input(100);
  await answerAll(false);
  assert.equal(els.petScale.value, '100');
  assert.equal(page.pageSettings.bubble_style, 'dark');
  assert.equal(els.status.textContent, `保存失败：${WRITE_REFUSED}`);
  els.petScale.release();
  await answerAll(false);
  assert.deepEqual(page.pageSettings, { ...stored, sound: true, lines: true, balance_alert: true });
  assert.equal(els.petScale.value, '180');
  assert.equal(bridge.of('set_settings').length, 6);
});

test('a save holds the record of its moment', async () => {
  const { els, bridge } = await openPage({ get_settings: stored });
  els.sound.checked = true;
  els.sound.release();
  els.lines.checked = true;
  els.lines.release();
  const [first, second] = bridge.of('set_settings');
  assert.equal(first.args.settings.lines, false);
  assert.equal(second.args.settings.lines, true);
});

test('a change before get_settings answers saves the defaults with that change', async () => {
  let answer;
  const pending = new Promise((resolve) => (answer = resolve));
  const { els, page, bridge } = await openPage({ get_settings: () => pending }, { start: false });
  const started = page.initSettingsPage();
  els.sound.checked = false;
  els.sound.release();
  assert.deepEqual(bridge.of('set_settings')[0].args.settings, {
    bubble_style: 'classic',
    bubble_ms: 5000,
    sound: false,
    pet_scale: 1.35,
    bubble_scale: 1.2,
    lines: true,
    balance_alert: true,
    balance_threshold: 5,
  });
  answer(stored);
  await started;
  assert.equal(page.pageSettings.bubble_style, 'note');
  assert.equal(els.bubbleMsLabel.textContent, '5.2 秒');
  assert.deepEqual(
    bridge.calls.map((c) => c.cmd),
    ['get_settings', 'set_settings', 'size_limits', 'get_init'],
  );
});

test('reset position reports success even when the command fails; quit ignores failure', async () => {
  const { els, bridge } = await openPage({
    reset_position: () => {
      throw 'gone';
    },
    quit_pet: () => {
      throw 'gone';
    },
  });
  els.resetPos.click();
  await flush();
  assert.equal(els.status.textContent, '桌宠已回到主屏右下角');
  els.status.textContent = '';
  els.quit.click();
  await flush();
  assert.equal(els.status.textContent, '');
  assert.equal(bridge.of('quit_pet').length, 1);
});

test('host shutdown needs two clicks; the armed text depends on is_working', async () => {
  for (const [working, text] of [
    [true, '有任务在跑，确认退出？'],
    [false, '再点一次确认退出'],
    [() => { throw 'x'; }, '再点一次确认退出'],
  ]) {
    const { els, bridge } = await openPage({ is_working: working });
    els.quitVrek.click();
    await flush();
    assert.equal(els.quitVrek.textContent, text);
    assert.ok(els.quitVrek.classList.contains('armed'));
    assert.ok(els.quitVrek.classList.contains('danger'));
    els.quitVrek.click();
    await flush();
    assert.equal(els.quitVrek.textContent, '退出 VREK');
    assert.ok(!els.quitVrek.classList.contains('armed'));
    assert.equal(bridge.of('request_vrek_shutdown').length, 1);
    assert.equal(els.status.textContent, '已请求退出 VREK');
  }
});

test('the armed button falls back after 5000 ms or on losing focus', async (t) => {
  enableMockTimers(t.mock, ['setTimeout']);
  const { els, win, bridge } = await openPage({ is_working: false });
  els.quitVrek.click();
  await flush();
  t.mock.timers.tick(4999);
  assert.equal(els.quitVrek.textContent, '再点一次确认退出');
  t.mock.timers.tick(1);
  assert.equal(els.quitVrek.textContent, '退出 VREK');
  assert.ok(!els.quitVrek.classList.contains('armed'));

  els.quitVrek.click();
  await flush();
  win.fire('blur');
  assert.equal(els.quitVrek.textContent, '退出 VREK');
  // After a disarm the next click arms again rather than confirming.
  els.quitVrek.click();
  await flush();
  assert.equal(bridge.of('request_vrek_shutdown').length, 0);
  assert.equal(bridge.of('is_working').length, 3);
});

test('a second click while is_working is pending confirms; the late answer arms nothing', async () => {
  let answer;
  const { els, bridge } = await openPage({
    is_working: () => new Promise((resolve) => (answer = resolve)),
    request_vrek_shutdown: () => {
      throw '没有连接';
    },
  });
  els.quitVrek.click();
  els.quitVrek.click();
  await flush();
  assert.equal(bridge.of('request_vrek_shutdown').length, 1);
  assert.equal(els.status.textContent, '退出失败：没有连接');
  answer(true);
  await flush();
  assert.equal(els.quitVrek.textContent, '退出 VREK');
  assert.ok(!els.quitVrek.classList.contains('armed'));
});
