// The settings page against stand-ins of its elements, made from its own
// markup, for what the page tests in Chromium do not read: the page's record
// itself while saves in flight are answered one by one (a page test sees it
// only through the next save, which would change what is in flight).
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import { createSettingsPage } from '../../src/settings/settings-page.js';
import { storedSettings as stored } from '../stored-settings.mjs';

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

// The page's elements that have an id, as its markup makes them: their tag,
// attributes and, for those that hold only text, that text.
function makeDocument() {
  const markup = readFileSync(new URL('../../src/settings/settings.html', import.meta.url), 'utf8');
  const els = {};
  for (const found of markup.matchAll(/<(\w+)((?:\s+[\w-]+(?:="[^"]*")?)*)\s*\/?>/g)) {
    const [whole, tag, attrText] = found;
    const attrs = Object.fromEntries([...attrText.matchAll(/([\w-]+)(?:="([^"]*)")?/g)].map(([, k, v]) => [k, v ?? '']));
    if (!attrs.id) continue;
    const rest = markup.slice(found.index + whole.length);
    const text = rest.match(new RegExp(`^([^<]*)</${tag}>`))?.[1] ?? '';
    const { id, ...others } = attrs;
    els[id] = new FakeElement(tag, { ...others, text });
  }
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

async function openPage(answers) {
  const doc = makeDocument();
  const bridge = makeBridge(answers);
  const page = createSettingsPage({ invoke: bridge.invoke, doc, win: new FakeElement('window') });
  page.attachHandlers();
  await page.initSettingsPage();
  return { ...doc, page, bridge };
}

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
};

const WRITE_REFUSED = 'Permission denied (os error 13)';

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
