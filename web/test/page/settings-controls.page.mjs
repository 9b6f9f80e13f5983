// The settings page's controls on the real page in Chromium: what they show
// of the record, what each edit sends, and how a failed save puts the record
// in force back. The user's entries are made as the page's own events.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { openSettingsPage, serverAndBrowser, settingsCardsShown, settingsViewport } from './lib.mjs';
import { storedSettings as stored } from '../stored-settings.mjs';
import { writtenDefaults } from '../written-settings.mjs';

const shared = serverAndBrowser({ viewport: settingsViewport });

// Runs in the page: the user's entries, made the way a user makes them.
function userEntries() {
  const el = (id) => document.getElementById(id);
  const steps = {
    // Puts a value into the control and fires its events.
    input: (id, value) => {
      el(id).value = String(value);
      el(id).dispatchEvent(new Event('input'));
    },
    release: (id) => el(id).dispatchEvent(new Event('change')),
    check: (id, on) => (el(id).checked = on),
    type: (id, text) => (el(id).value = text),
    click: (id) => el(id).click(),
    card: (index) => el('styles').children[index].click(),
    blur: () => window.dispatchEvent(new Event('blur')),
  };
  window.__user = (list) => {
    for (const [name, ...args] of list) steps[name](...args);
  };
  // What the page shows, as the user reads it.
  window.__shown = () => {
    const of = (id) => ({
      value: el(id).value,
      text: el(id).textContent,
      checked: el(id).checked,
      min: el(id).getAttribute('min'),
      max: el(id).getAttribute('max'),
      classes: [...el(id).classList],
    });
    const ids = ['petScale', 'bubbleScale', 'petScaleLabel', 'bubbleScaleLabel', 'scaleHint', 'bubbleMs',
      'bubbleMsLabel', 'lines', 'linesFolder', 'linesFile', 'sound', 'balanceAlert', 'balanceRow',
      'balanceThreshold', 'quitVrek', 'status'];
    const shown = Object.fromEntries(ids.map((id) => [id, of(id)]));
    shown.cards = [...el('styles').children].map((card) => ({
      style: card.children[0].getAttribute('data-style'),
      sample: card.children[0].textContent,
      name: card.children[1].textContent,
      selected: card.getAttribute('aria-selected'),
      role: card.getAttribute('role'),
    }));
    shown.bubbleScaleVar = el('styles').style.getPropertyValue('--bubble-scale');
    return shown;
  };
  // set_settings answered from a list of outcomes, one a call, each
  // {error} or {value}; the last one stays.
  window.__answerSavesWith = (outcomes) => {
    const queue = [...outcomes];
    Object.defineProperty(window.__bridge.answers, 'set_settings', {
      configurable: true,
      get: () => (queue.length > 1 ? queue.shift() : queue[0]),
    });
  };
}

// answers: command → {value}, {error} or {hold: true}; unlisted commands
// answer null.
// held: get_settings is held, so the style cards wait for its answer.
async function openSettings(t, answers = {}, { clockFirst = false, held = false } = {}) {
  const page = await openSettingsPage(t, shared, { answers, initScripts: [userEntries] });
  // The page's own timers, moved on by the test from the page's start.
  if (clockFirst) {
    const now = Date.now();
    await page.clock.install({ time: now });
    await page.clock.pauseAt(now + 1000);
    await page.reload();
  }
  if (held) await page.waitForFunction(() => window.__bridge.calls.some((c) => c.cmd === 'get_settings'));
  else await settingsCardsShown(page);
  const ui = {
    page,
    user: (...steps) => page.evaluate((list) => window.__user(list), steps),
    shown: () => page.evaluate(() => window.__shown()),
    calls: () => page.evaluate(() => window.__bridge.calls.map(({ cmd, args }) => ({ cmd, args }))),
    of: (cmd) => page.evaluate((c) => window.__bridge.callsOf(c), cmd),
    // Lets the page take the bridge's answers: one task of its own.
    flush: () =>
      page.evaluate(
        () =>
          new Promise((resolve) => {
            const channel = new MessageChannel();
            channel.port1.onmessage = () => resolve();
            channel.port2.postMessage(null);
          }),
      ),
    release: (cmd, value) => page.evaluate(([c, v]) => window.__bridge.release(c, v), [cmd, value]),
    answerSavesWith: (outcomes) => page.evaluate((o) => window.__answerSavesWith(o), outcomes),
  };
  return ui;
}

// Once the page has read what it reads at its start.
async function started(ui) {
  await ui.page.waitForFunction(() => window.__bridge.calls.some((c) => c.cmd === 'get_init'));
  await ui.flush();
}

const value = (v) => ({ value: v });
const refusal = (error) => ({ error });

const pageSettings = (ui) =>
  ui.page.evaluate(() => window.__bridge.callsOf('set_settings').at(-1)?.settings);

test('with get_settings failing the page shows the defaults and says so', async (t) => {
  const ui = await openSettings(t, { get_settings: refusal('boom') }, { clockFirst: true });
  await started(ui);
  const s = await ui.shown();
  assert.equal(s.petScaleLabel.text, '135%');
  assert.equal(s.bubbleScaleLabel.text, '120%');
  assert.equal(s.bubbleMsLabel.text, '5.0 秒');
  assert.deepEqual(s.cards.filter((c) => c.selected === 'true').map((c) => c.name), ['经典']);
  assert.ok(s.lines.checked && s.sound.checked && s.balanceAlert.checked);
  assert.equal(s.balanceThreshold.value, '5');
  assert.equal(s.status.text, '读取设置失败，显示的是默认值');
  await ui.page.clock.runFor(2499);
  assert.equal((await ui.shown()).status.text, '读取设置失败，显示的是默认值');
  await ui.page.clock.runFor(1);
  assert.equal((await ui.shown()).status.text, '');
  // The page's record: what its next save sends.
  await ui.user(['release', 'lines']);
  assert.equal((await pageSettings(ui)).pet_scale, 1.35);
});

test('stored values show as the controls can hold them, the record keeps them', async (t) => {
  const ui = await openSettings(t, { get_settings: value(stored), size_limits: value([0.5, 1.5, 2.0]) });
  await started(ui);
  const s = await ui.shown();
  assert.equal(s.petScale.max, '150');
  assert.equal(s.petScale.value, '150');
  assert.equal(s.petScaleLabel.text, '150%');
  assert.equal(s.bubbleScale.value, '135');
  assert.equal(s.bubbleScaleLabel.text, '135%');
  assert.equal(s.bubbleMs.value, '5000');
  assert.equal(s.bubbleMsLabel.text, '5.2 秒');
  assert.equal(s.bubbleScaleVar, '1.37');
  assert.ok(!s.lines.checked && !s.sound.checked && !s.balanceAlert.checked);
  assert.ok(s.balanceRow.classes.includes('disabled'));
  assert.equal(s.balanceThreshold.value, '12.5');
  assert.match(s.scaleHint.text, /桌宠最大 150%——/);
  assert.deepEqual(
    s.cards.map((c) => [c.style, c.sample, c.name, c.selected, c.role]),
    [
      ['classic', '任务完成', '经典', 'false', 'option'],
      ['dark', '任务完成', '暗色', 'false', 'option'],
      ['glass', '任务完成', '玻璃', 'false', 'option'],
      ['note', '任务完成', '便签', 'true', 'option'],
      ['pixel', '任务完成', '像素', 'false', 'option'],
    ],
  );
  // The page's record: what its next save sends.
  await ui.user(['release', 'lines']);
  assert.equal((await pageSettings(ui)).pet_scale, 1.8);
});

test('size_limits of 1.777: slider maximum 177, slider stops at 175, hint carries 177', async (t) => {
  const ui = await openSettings(t, {
    get_settings: value({ ...stored, pet_scale: 2 }),
    size_limits: value([0.5, 1.7777777777777777, 2.0]),
  });
  await started(ui);
  const s = await ui.shown();
  assert.equal(s.petScale.max, '177');
  assert.equal(s.petScale.value, '175');
  assert.equal(s.petScaleLabel.text, '175%');
  assert.ok(s.scaleHint.text.includes('这块屏幕上桌宠最大 177%——再大就超出动作素材的原生分辨率，画面会发虚。'));
});

test('a failed size_limits keeps the markup bounds and hint silently', async (t) => {
  const ui = await openSettings(t, { get_settings: value(stored), size_limits: refusal('nope') });
  await started(ui);
  const s = await ui.shown();
  assert.equal(s.petScale.max, '200');
  assert.equal(s.scaleHint.text, '拖动时桌宠实时跟着变，松手才保存。');
  assert.equal(s.status.text, '');
  assert.equal(s.petScaleLabel.text, '180%');
});

test('dragging a size slider previews every value and saves once on release', async (t) => {
  const ui = await openSettings(t, { get_settings: value(stored) });
  await started(ui);
  await ui.user(['input', 'bubbleScale', 150], ['input', 'bubbleScale', 155], ['input', 'bubbleScale', 160]);
  const previews = await ui.of('preview_size');
  assert.deepEqual(
    previews.map((args) => args.settings.bubble_scale),
    [1.5, 1.55, 1.6],
  );
  assert.deepEqual(Object.keys(previews[0].settings), Object.keys(stored));
  const s = await ui.shown();
  assert.equal(s.bubbleScaleLabel.text, '160%');
  assert.equal(s.bubbleScaleVar, '1.6');
  assert.equal((await ui.of('set_settings')).length, 0);
  await ui.user(['release', 'bubbleScale']);
  await ui.flush();
  assert.deepEqual(await ui.of('set_settings'), [{ settings: { ...stored, bubble_scale: 1.6 } }]);
  assert.equal((await ui.shown()).status.text, '已保存');
});

test('the duration slider sends nothing until release; the label follows it', async (t) => {
  const ui = await openSettings(t, { get_settings: value(stored) });
  await started(ui);
  await ui.user(['input', 'bubbleMs', 8500], ['input', 'bubbleMs', 9000]);
  assert.equal((await ui.shown()).bubbleMsLabel.text, '9.0 秒');
  assert.equal((await ui.calls()).filter((c) => c.cmd === 'preview_size' || c.cmd === 'set_settings').length, 0);
  await ui.user(['release', 'bubbleMs']);
  assert.equal((await ui.of('set_settings'))[0].settings.bubble_ms, 9000);
});

test('style cards select one style and save, also when clicked again', async (t) => {
  const ui = await openSettings(t, { get_settings: value(stored) });
  await started(ui);
  await ui.user(['card', 1], ['card', 1]);
  assert.deepEqual(
    (await ui.shown()).cards.map((c) => c.selected),
    ['false', 'true', 'false', 'false', 'false'],
  );
  assert.deepEqual((await ui.of('set_settings')).map((args) => args.settings.bubble_style), ['dark', 'dark']);
});

test('boxes copy their state into the record and save', async (t) => {
  const ui = await openSettings(t, { get_settings: value(stored) });
  await started(ui);
  await ui.user(['check', 'lines', true], ['release', 'lines'], ['check', 'sound', true], ['release', 'sound']);
  const saved = (await ui.of('set_settings')).map((args) => args.settings);
  assert.deepEqual([saved[0].lines, saved[0].sound], [true, false]);
  assert.deepEqual([saved[1].lines, saved[1].sound], [true, true]);
});

test('a save holds the record of its moment', async (t) => {
  const ui = await openSettings(t, { get_settings: value(stored) });
  await started(ui);
  await ui.user(['check', 'sound', true], ['release', 'sound'], ['check', 'lines', true], ['release', 'lines']);
  const [first, second] = await ui.of('set_settings');
  assert.equal(first.settings.lines, false);
  assert.equal(second.settings.lines, true);
});

test('stored scales the sliders cannot hold show at the bound she is laid out at', async (t) => {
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
    const ui = await openSettings(t, {
      get_settings: value({ ...stored, pet_scale: pet, bubble_scale: bubble }),
      size_limits: limits ? value(limits) : refusal('nope'),
    });
    await started(ui);
    const s = await ui.shown();
    const what = `pet_scale ${pet}, bubble_scale ${bubble}, size_limits ${limits}`;
    assert.deepEqual([s.petScaleLabel.text, s.bubbleScaleLabel.text], [petLabel, bubbleLabel], what);
    assert.deepEqual([s.petScale.value, s.bubbleScale.value], [petLabel, bubbleLabel].map((l) => l.slice(0, -1)), what);
    // The page's record: what its next save sends.
    await ui.user(['release', 'lines']);
    assert.equal((await pageSettings(ui)).pet_scale, pet, 'the record keeps its value until a slider moves');
  }
});

test('the lines hint names the rendezvous directory the layout record carries', async (t) => {
  const cases = [
    // [get_init answer, folder shown, file shown]
    [value({ rendezvous_dir: '/srv/elsewhere/com.vrek.mochito' }), '/srv/elsewhere', 'com.vrek.mochito/lines.json'],
    [value({ rendezvous_dir: '' }), '~/.local/share', 'com.vrek.mochito/lines.json'],
    [value({ ws_url: '' }), '~/.local/share', 'com.vrek.mochito/lines.json'],
    [refusal('init info not ready'), '~/.local/share', 'com.vrek.mochito/lines.json'],
  ];
  for (const [answer, folder, file] of cases) {
    const ui = await openSettings(t, { get_settings: value(stored), get_init: answer });
    await started(ui);
    const s = await ui.shown();
    assert.deepEqual([s.linesFolder.text, s.linesFile.text], [folder, file], JSON.stringify(answer));
    assert.equal(s.status.text, '', 'nothing is reported');
  }
});

test('moving the pet slider replaces a stored value that the slider could not show', async (t) => {
  const ui = await openSettings(t, { get_settings: value(stored), size_limits: value([0.5, 1.5, 2.0]) });
  await started(ui);
  await ui.user(['input', 'petScale', 145]);
  // A preview carries the page's whole record.
  assert.equal((await ui.of('preview_size')).at(-1).settings.pet_scale, 1.45);
});

test('reset position reports success even when the command fails; quit ignores failure', async (t) => {
  const ui = await openSettings(t, { reset_position: refusal('gone'), quit_pet: refusal('gone') });
  await started(ui);
  await ui.user(['click', 'resetPos']);
  await ui.flush();
  assert.equal((await ui.shown()).status.text, '桌宠已回到主屏右下角');
  await ui.page.evaluate(() => (document.getElementById('status').textContent = ''));
  await ui.user(['click', 'quit']);
  await ui.flush();
  assert.equal((await ui.shown()).status.text, '');
  assert.equal((await ui.of('quit_pet')).length, 1);
});

test('host shutdown needs two clicks; the armed text depends on is_working', async (t) => {
  for (const [working, text] of [
    [value(true), '有任务在跑，确认退出？'],
    [value(false), '再点一次确认退出'],
    [refusal('x'), '再点一次确认退出'],
  ]) {
    const ui = await openSettings(t, { is_working: working });
    await started(ui);
    await ui.user(['click', 'quitVrek']);
    await ui.flush();
    let s = await ui.shown();
    assert.equal(s.quitVrek.text, text);
    assert.ok(s.quitVrek.classes.includes('armed'));
    assert.ok(s.quitVrek.classes.includes('danger'));
    await ui.user(['click', 'quitVrek']);
    await ui.flush();
    s = await ui.shown();
    assert.equal(s.quitVrek.text, '退出 VREK');
    assert.ok(!s.quitVrek.classes.includes('armed'));
    assert.equal((await ui.of('request_vrek_shutdown')).length, 1);
    assert.equal(s.status.text, '已请求退出 VREK');
  }
});

test('balance alert box greys the threshold row; threshold entries are checked', async (t) => {
  const ui = await openSettings(t, {});
  await started(ui);
  await ui.user(['check', 'balanceAlert', false], ['release', 'balanceAlert']);
  assert.ok((await ui.shown()).balanceRow.classes.includes('disabled'));
  assert.equal((await ui.of('set_settings')).at(-1).settings.balance_alert, false);
  assert.equal((await ui.of('set_settings')).at(-1).settings.balance_threshold, 5);
  await ui.user(['check', 'balanceAlert', true], ['release', 'balanceAlert']);
  assert.ok(!(await ui.shown()).balanceRow.classes.includes('disabled'));

  const entries = [
    ['-3', 5, '5'],
    ['2.5', 2.5, '2.5'],
    ['12000', 12000, '12000'],
    ['', 0, '0'],
  ];
  for (const [typed, kept, shown] of entries) {
    await ui.user(['type', 'balanceThreshold', typed], ['release', 'balanceThreshold']);
    // Each entry is saved: the last save carries the page's record.
    assert.equal((await pageSettings(ui)).balance_threshold, kept, typed);
    assert.equal((await ui.shown()).balanceThreshold.value, shown, typed);
    assert.equal((await ui.of('set_settings')).at(-1).settings.balance_threshold, kept, typed);
  }
  await ui.flush();
  assert.equal((await ui.shown()).status.text, '已保存');
});

test('a change before get_settings answers saves the defaults with that change', async (t) => {
  const ui = await openSettings(t, { get_settings: { hold: true } }, { held: true });
  await ui.user(['check', 'sound', false], ['release', 'sound']);
  assert.deepEqual((await ui.of('set_settings'))[0].settings, { ...writtenDefaults, sound: false });
  await ui.release('get_settings', stored);
  await started(ui);
  assert.equal((await ui.shown()).bubbleMsLabel.text, '5.2 秒');
  assert.deepEqual(
    (await ui.calls()).map((c) => c.cmd),
    ['get_settings', 'set_settings', 'size_limits', 'get_init'],
  );
  // The page's record: what its next save sends.
  await ui.user(['release', 'lines']);
  assert.equal((await pageSettings(ui)).bubble_style, 'note');
});

test('the armed button falls back after 5000 ms or on losing focus', async (t) => {
  const ui = await openSettings(t, { is_working: value(false) });
  await started(ui);
  const now = Date.now();
  await ui.page.clock.install({ time: now });
  await ui.page.clock.pauseAt(now + 1000);
  await ui.user(['click', 'quitVrek']);
  await ui.flush();
  await ui.page.clock.runFor(4999);
  assert.equal((await ui.shown()).quitVrek.text, '再点一次确认退出');
  await ui.page.clock.runFor(1);
  let s = await ui.shown();
  assert.equal(s.quitVrek.text, '退出 VREK');
  assert.ok(!s.quitVrek.classes.includes('armed'));

  await ui.user(['click', 'quitVrek']);
  await ui.flush();
  await ui.user(['blur']);
  assert.equal((await ui.shown()).quitVrek.text, '退出 VREK');
  // After a disarm the next click arms again rather than confirming.
  await ui.user(['click', 'quitVrek']);
  await ui.flush();
  assert.equal((await ui.of('request_vrek_shutdown')).length, 0);
  assert.equal((await ui.of('is_working')).length, 3);
});

test('a second click while is_working is pending confirms; the late answer arms nothing', async (t) => {
  const ui = await openSettings(t, { is_working: { hold: true }, request_vrek_shutdown: refusal('没有连接') });
  await started(ui);
  await ui.user(['click', 'quitVrek'], ['click', 'quitVrek']);
  await ui.flush();
  assert.equal((await ui.of('request_vrek_shutdown')).length, 1);
  assert.equal((await ui.shown()).status.text, '退出失败：没有连接');
  await ui.release('is_working', true);
  await ui.flush();
  const s = await ui.shown();
  assert.equal(s.quitVrek.text, '退出 VREK');
  assert.ok(!s.quitVrek.classes.includes('armed'));
});

test('a rejected save shows the rejection text; a later status restarts the clearing', async (t) => {
  const ui = await openSettings(t, { get_settings: value(stored), set_settings: refusal('会合目录未就绪') });
  await started(ui);
  const now = Date.now();
  await ui.page.clock.install({ time: now });
  await ui.page.clock.pauseAt(now + 1000);
  await ui.user(['release', 'sound']);
  await ui.flush();
  assert.equal((await ui.shown()).status.text, '保存失败：会合目录未就绪');
  await ui.page.clock.runFor(2000);
  await ui.answerSavesWith([value(null)]);
  await ui.user(['release', 'sound']);
  await ui.flush();
  assert.equal((await ui.shown()).status.text, '已保存');
  await ui.page.clock.runFor(2000);
  assert.equal((await ui.shown()).status.text, '已保存');
  await ui.page.clock.runFor(500);
  assert.equal((await ui.shown()).status.text, '');
});

// What the controls show, as the user reads them.
async function shownControls(ui) {
  const s = await ui.shown();
  return {
    style: s.cards.filter((c) => c.selected === 'true').map((c) => c.name),
    petScale: [s.petScale.value, s.petScaleLabel.text],
    bubbleScale: [s.bubbleScale.value, s.bubbleScaleLabel.text, s.bubbleScaleVar],
    bubbleMs: [s.bubbleMs.value, s.bubbleMsLabel.text],
    boxes: [s.lines.checked, s.sound.checked, s.balanceAlert.checked],
    threshold: [s.balanceThreshold.value, s.balanceRow.classes.includes('disabled')],
  };
}

// One committed change per control, made as the user makes it.
const changes = {
  'a style card': [['card', 1]],
  'the lines box': [['check', 'lines', true], ['release', 'lines']],
  'the sound box': [['check', 'sound', true], ['release', 'sound']],
  'the balance alert box': [['check', 'balanceAlert', true], ['release', 'balanceAlert']],
  'the threshold field': [['type', 'balanceThreshold', '40'], ['release', 'balanceThreshold']],
  'the duration slider': [['input', 'bubbleMs', 9000], ['release', 'bubbleMs']],
  'the pet slider': [['input', 'petScale', 120], ['release', 'petScale']],
  'the bubble slider': [['input', 'bubbleScale', 90], ['release', 'bubbleScale']],
};

const WRITE_REFUSED = 'Permission denied (os error 13)';

test('a failed save puts the record in force back on every control, and its failure stays', async (t) => {
  for (const [control, change] of Object.entries(changes)) {
    const ui = await openSettings(t, { get_settings: value(stored), set_settings: refusal(WRITE_REFUSED) });
    await started(ui);
    const now = Date.now();
    await ui.page.clock.install({ time: now });
    await ui.page.clock.pauseAt(now + 1000);
    const before = await shownControls(ui);
    await ui.user(...change);
    assert.notDeepEqual((await ui.of('set_settings'))[0].settings, stored, `${control}: the change was sent`);
    await ui.flush();
    assert.deepEqual(await shownControls(ui), before, `${control}: the controls show what is in force`);
    await ui.page.clock.runFor(60000);
    assert.equal((await ui.shown()).status.text, `保存失败：${WRITE_REFUSED}`, `${control}: the failure stays`);
    // The page's record: what its next save sends.
    await ui.user(['release', 'lines']);
    assert.deepEqual(await pageSettings(ui), stored, `${control}: the page's record is the one in force`);
  }
});

test('after a failed size save she is laid out at the sizes in force again; other fields preview nothing', async (t) => {
  const refused = 'No space left on device (os error 28)';
  const ui = await openSettings(t, { get_settings: value(stored), set_settings: refusal(refused) });
  await started(ui);
  await ui.user(['input', 'petScale', 120], ['input', 'bubbleScale', 90], ['release', 'bubbleScale']);
  await ui.flush();
  assert.deepEqual(
    (await ui.of('preview_size')).map((args) => [args.settings.pet_scale, args.settings.bubble_scale]),
    [[1.2, 1.37], [1.2, 0.9], [1.8, 1.37]],
  );
  assert.deepEqual((await ui.of('preview_size')).at(-1).settings, stored);
  assert.equal((await ui.shown()).status.text, `保存失败：${refused}`);
  await ui.user(['check', 'sound', true], ['release', 'sound']);
  await ui.flush();
  assert.equal((await ui.of('preview_size')).length, 3);
});

test('the failure stays until the next change or save; a later successful save clears it as usual', async (t) => {
  const ui = await openSettings(t, {
    get_settings: value(stored),
    set_settings: refusal(WRITE_REFUSED),
    reset_position: value(null),
  });
  await started(ui);
  const now = Date.now();
  await ui.page.clock.install({ time: now });
  await ui.page.clock.pauseAt(now + 1000);
  const failed = `保存失败：${WRITE_REFUSED}`;
  const status = async () => (await ui.shown()).status.text;
  await ui.user(...changes['the sound box']);
  await ui.flush();
  assert.equal(await status(), failed);
  // A passing text over it gives way to the failure again.
  await ui.user(['click', 'resetPos']);
  await ui.flush();
  assert.equal(await status(), '桌宠已回到主屏右下角');
  await ui.page.clock.runFor(2500);
  assert.equal(await status(), failed);
  // The next change, even one that is not saved yet, drops it.
  await ui.user(['input', 'bubbleMs', 9000]);
  assert.equal(await status(), '');
  await ui.user(['release', 'bubbleMs']);
  await ui.flush();
  assert.equal(await status(), failed, 'that save failed too');
  assert.equal((await ui.shown()).bubbleMsLabel.text, '5.2 秒');

  // Writable again: the same change is saved, and the line clears 2500 ms later.
  await ui.answerSavesWith([value(null)]);
  await ui.user(...changes['the sound box']);
  await ui.flush();
  assert.equal(await status(), '已保存');
  assert.equal((await pageSettings(ui)).sound, true);
  assert.equal((await ui.shown()).sound.checked, true);
  await ui.page.clock.runFor(2499);
  assert.equal(await status(), '已保存');
  await ui.page.clock.runFor(1);
  assert.equal(await status(), '');
  // A failure after that success puts back the record that success saved.
  await ui.answerSavesWith([refusal(WRITE_REFUSED)]);
  await ui.user(...changes['the lines box']);
  await ui.flush();
  assert.deepEqual((await shownControls(ui)).boxes, [false, true, false]);
  await ui.user(['release', 'sound']);
  assert.deepEqual(await pageSettings(ui), { ...stored, sound: true });
});

test('saves in flight: only the last one sent, with no edit after it, decides what the controls show', async (t) => {
  const ui = await openSettings(t, { get_settings: value(stored) });
  await started(ui);
  // Both saves are sent before either is answered: the answers come in the
  // order of the list.
  const inFlight = async (outcomes, ...steps) => {
    await ui.answerSavesWith(outcomes.map((ok) => (ok ? value(null) : refusal(WRITE_REFUSED))));
    await ui.user(...steps);
    await ui.flush();
  };
  // The record the page sent last.
  const record = async () => (await ui.of('set_settings')).at(-1).settings;

  // The first fails, the second, which carries the first change too, is saved.
  await inFlight([false, true], ...changes['the sound box'], ...changes['the lines box']);
  assert.deepEqual(await record(), { ...stored, sound: true, lines: true });
  assert.deepEqual((await shownControls(ui)).boxes, [true, true, false]);
  assert.equal((await ui.shown()).status.text, '已保存');

  // The first is saved, the second fails: the first one's record is in force.
  await inFlight([true, false], ...changes['the balance alert box'], ...changes['the threshold field']);
  assert.deepEqual((await shownControls(ui)).threshold, ['12.5', false]);
  assert.equal((await ui.shown()).status.text, `保存失败：${WRITE_REFUSED}`);

  // A slider moved while a save is under way is not pulled back under the
  // user's hand when that save fails; its own save decides.
  await inFlight([false], ...changes['a style card'], ['input', 'petScale', 100]);
  assert.equal((await ui.shown()).petScale.value, '100');
  assert.equal((await ui.of('set_settings')).at(-1).settings.bubble_style, 'dark');
  assert.equal((await ui.shown()).status.text, `保存失败：${WRITE_REFUSED}`);
  await inFlight([false], ['release', 'petScale']);
  assert.equal((await ui.shown()).petScale.value, '180');
  assert.equal((await ui.of('set_settings')).length, 6);
  // The page's record: what its next save sends.
  await inFlight([true], ['release', 'lines']);
  assert.deepEqual(await record(), { ...stored, sound: true, lines: true, balance_alert: true });
});
