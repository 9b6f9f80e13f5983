// The pages against the written contracts (contracts/bridge.json): the
// arguments of every call, the events they listen to, the record keys they
// read, the settings they default to and bound, and the host messages they
// read and send. The native side is held to the same file by its own tests.
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { dirname, join, relative, resolve } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { createHostLink } from '../../src/pet/host/connections.js';
import { hostMessages, toHostMessages } from '../../src/pet/host/messages.js';
import { createPageState } from '../../src/pet/page-state.js';
import { routeHostMessages, wirePetPage } from '../../src/pet/wire-page.js';
import { bubbleStyles, scaleToSlider } from '../../src/settings/page-settings.js';
import { DEFAULT_SETTINGS } from '../../src/shared/settings-record.js';
import * as page from './host-support/fake-page.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../../..');
const contract = JSON.parse(readFileSync(join(root, 'contracts/bridge.json'), 'utf8'));
const sorted = (names) => [...new Set(names)].sort();

function scriptsUnder(dir) {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) return scriptsUnder(path);
    return entry.name.endsWith('.js') ? [path] : [];
  });
}
const source = (path) => readFileSync(join(root, path), 'utf8');

// The top-level members of the object literal that opens at text[at], each
// as its key ('...' for a spread) and its value's text.
function literalMembers(text, at) {
  assert.equal(text[at], '{');
  const members = [];
  let depth = 0;
  let quote = null;
  let start = at + 1;
  const close = (end) => {
    const part = text.slice(start, end).trim();
    if (part === '') return;
    if (part.startsWith('...')) {
      members.push({ key: '...', value: part.slice(3) });
      return;
    }
    const named = /^['"]?([\w$-]+)['"]?\s*(?::\s*([\s\S]*))?$/.exec(part);
    assert.ok(named, `a member the check can read: ${part}`);
    members.push({ key: named[1], value: named[2] ?? named[1] });
  };
  for (let i = at; i < text.length; i += 1) {
    const c = text[i];
    if (quote) {
      if (c === '\\') i += 1;
      else if (c === quote) quote = null;
    } else if (c === "'" || c === '"' || c === '`') {
      quote = c;
    } else if ('{[('.includes(c)) {
      depth += 1;
    } else if ('}])'.includes(c)) {
      depth -= 1;
      if (depth === 0) {
        close(i);
        return members;
      }
    } else if (c === ',' && depth === 1) {
      close(i);
      start = i + 1;
    }
  }
  throw new Error('unclosed object literal');
}

// Every literal call `name(` + prefix pattern followed by an object literal.
function literalsAfter(text, pattern) {
  return [...text.matchAll(pattern)].map((match) => ({
    match,
    members: literalMembers(text, match.index + match[0].length - 1),
  }));
}

test('every call names the arguments the contract writes for its command', () => {
  const written = { ...contract.commands, ...contract.builtins };
  const calls = [];
  for (const file of scriptsUnder(join(root, 'web/src'))) {
    const text = readFileSync(file, 'utf8');
    for (const match of text.matchAll(/\binvoke\(\s*'([a-z_:|]+)'\s*(,\s*(.))?/g)) {
      const [, name, , next] = match;
      const where = `${relative(root, file)}: ${name}`;
      let keys = [];
      if (next !== undefined) {
        assert.equal(next, '{', `${where} passes its arguments as an object literal`);
        keys = literalMembers(text, match.index + match[0].length - 1).map((m) => m.key);
      }
      calls.push(name);
      assert.ok(written[name], `${where} is a written command`);
      assert.deepEqual(sorted(keys), sorted(Object.keys(written[name].args)), where);
    }
  }
  assert.deepEqual(sorted(calls.filter((name) => !name.startsWith('plugin:'))), sorted(Object.keys(contract.commands)));
});

test('the pages listen to exactly the events the contract sends them', async () => {
  const heard = [];
  const listen = (event) => {
    heard.push(event);
    return Promise.resolve(() => {});
  };
  const { start } = wirePetPage({
    state: page.state,
    invoke: page.invoke,
    listen,
    win: globalThis,
    elements: page.elements,
    petWindow: page.petWindow,
    storage: page.storage,
    makeSocket: () => ({}),
    player: page,
    bubble: page,
    lines: page,
    sounds: page,
    trace: page,
  });
  start.subscribeLayoutEvents();
  start.subscribeControlEvents();
  const sentTo = (label) =>
    sorted(Object.entries(contract.events).flatMap(([event, spec]) => (spec.to.includes(label) ? [event] : [])));
  assert.deepEqual(sorted(heard), sentTo('pet'));
  const panel = source('web/src/test-panel/test-panel.js');
  assert.deepEqual(sorted([...panel.matchAll(/\blisten\(\s*'([a-z-]+)'/g)].map((m) => m[1])), sentTo('test'));
});

test('the pages read only the written keys of the records', async () => {
  const readKeys = (path, name) => [...source(path).matchAll(new RegExp(`\\b${name}\\??\\.([a-z_]+)`, 'g'))].map((m) => m[1]);
  const initKeys = [
    ...readKeys('web/src/pet/stage/start.js', 'info'),
    ...readKeys('web/src/pet/stage/placement.js', 'info'),
    ...readKeys('web/src/settings/settings-page.js', 'info'),
  ];
  assert.ok(initKeys.length > 0);
  for (const key of initKeys) assert.ok(key in contract.records.InitInfo, `InitInfo.${key}`);
  // What the host link reads of each PluginInfo the bridge lists, as it reads it.
  const pluginKeys = [];
  const plugin = new Proxy(
    { pid: 1, url: 'ws://127.0.0.1:9001', label: 'L' },
    { get: (target, key) => (pluginKeys.push(key), target[key]) },
  );
  const link = createHostLink({
    state: createPageState(),
    invoke: async (cmd) => (cmd === 'list_plugins' ? [plugin] : null),
    timers: { setTimeout: () => 0, clearTimeout: () => {} },
    makeSocket: () => ({ close() {} }),
    petWindow: page.petWindow,
    display: page,
    bubble: page,
    trace: page,
  });
  link.startConnectionTick();
  await new Promise((resolve) => setImmediate(resolve));
  assert.deepEqual(sorted(pluginKeys), ['label', 'url']);
  for (const key of pluginKeys) assert.ok(key in contract.records.PluginInfo, `PluginInfo.${key}`);
  // The hit area's rectangles, as the menu reports them.
  const menu = source('web/src/pet/stage/menu.js');
  const [rect] = literalsAfter(menu, /:\s*\[\{/g);
  assert.deepEqual(
    rect.members.map((m) => m.key),
    Object.keys(contract.records.Rect),
  );
});

test('the settings record: defaults in field order, styles and the controls\' bounds', () => {
  const written = Object.fromEntries(Object.entries(contract.settings).map(([key, s]) => [key, s.default]));
  assert.deepEqual(Object.keys(DEFAULT_SETTINGS), Object.keys(written));
  assert.deepEqual({ ...DEFAULT_SETTINGS }, written);
  assert.deepEqual(
    bubbleStyles.map((style) => style.id),
    contract.settings.bubble_style.values,
  );
  const markup = source('web/src/settings/settings.html');
  const control = (id) => {
    const tag = new RegExp(`<input[^>]*\\bid="${id}"[^>]*>`).exec(markup);
    assert.ok(tag, id);
    const attribute = (name) => Number(new RegExp(`\\b${name}="([^"]*)"`).exec(tag[0])?.[1]);
    return { min: attribute('min'), max: attribute('max'), step: attribute('step') };
  };
  // The scales' sliders are in percent.
  for (const [id, key, unit] of [
    ['petScale', 'pet_scale', 100],
    ['bubbleScale', 'bubble_scale', 100],
    ['bubbleMs', 'bubble_ms', 1],
    ['balanceThreshold', 'balance_threshold', 1],
  ]) {
    const { min, max, step } = contract.settings[key];
    const percent = (value) => Math.round(value * unit);
    assert.deepEqual(control(id), { min: percent(min), max: percent(max), step: percent(step) }, key);
  }
  assert.equal(scaleToSlider(0), contract.settings.pet_scale.min * 100);
  assert.equal(scaleToSlider(1e9), contract.settings.pet_scale.max * 100);
});

test('the host messages the pet reads and routes, and the debug requests', () => {
  const fromHost = contract.host_messages.from_host;
  const fieldsOf = (debugOnly) =>
    Object.fromEntries(
      Object.entries(hostMessages)
        .filter(([, row]) => Boolean(row.debugOnly) === debugOnly)
        .map(([type, row]) => [type, Object.keys(row.fields)]),
    );
  // The parts are handed the fields in the written order.
  assert.deepEqual(fieldsOf(false), fromHost);
  assert.deepEqual(fieldsOf(true), contract.debug_requests);

  const routed = [];
  const anyPart = new Proxy({}, { get: () => () => {} });
  routeHostMessages(
    { onMessage: (type) => routed.push(type) },
    { completions: anyPart, working: anyPart, balance: anyPart, menu: anyPart, placement: anyPart, debug: anyPart },
  );
  const handled = Object.keys(fromHost).filter((type) => type !== 'bye');
  assert.deepEqual(sorted(routed), sorted([...handled, ...Object.keys(contract.debug_requests)]));
});

test('the messages the pet sends its hosts', () => {
  assert.deepEqual(toHostMessages, contract.host_messages.to_host);
});
