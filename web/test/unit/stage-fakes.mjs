// A small fake page for the stage and narration modules under node: elements
// with styles, classes and events, media layers whose readiness the test
// drives, an off-screen image whose decoding the test settles, a scriptable
// bridge and fetch, and animation frames run on demand; and the stage parts
// made over them.
import { invoke } from '../../src/bridge/core.js';
import { createPageState } from '../../src/pet/page-state.js';
import { createDisplay } from '../../src/pet/stage/display.js';
import { findPetElements } from '../../src/pet/stage/elements.js';
import { createMediaSource } from '../../src/pet/stage/media-source.js';
import { createPlayer } from '../../src/pet/stage/player.js';
import { wirePlacement } from '../../src/pet/wire-page.js';

class FakeStyle {
  #props = new Map();
  setProperty(name, value) {
    this.#props.set(name, String(value));
  }
  getPropertyValue(name) {
    return this.#props.get(name) ?? '';
  }
}

export class FakeElement {
  constructor(tag, id = '') {
    this.tagName = tag.toUpperCase();
    this.id = id;
    this.style = new FakeStyle();
    this.children = [];
    this.attributes = new Map();
    this.listeners = new Map();
    this.textContent = '';
    this.className = '';
    this.offsetLeft = 0;
    this.offsetTop = 0;
    this.offsetWidth = 0;
    this.offsetHeight = 0;
    const classes = new Set();
    this.classList = {
      add: (c) => classes.add(c),
      remove: (c) => classes.delete(c),
      contains: (c) => classes.has(c),
    };
  }
  setAttribute(name, value) {
    this.attributes.set(name, String(value));
  }
  getAttribute(name) {
    return this.attributes.get(name) ?? null;
  }
  removeAttribute(name) {
    this.attributes.delete(name);
  }
  hasAttribute(name) {
    return this.attributes.has(name);
  }
  append(...nodes) {
    this.children.push(...nodes);
  }
  replaceChildren(...nodes) {
    this.children = [...nodes];
  }
  addEventListener(name, fn) {
    if (!this.listeners.has(name)) this.listeners.set(name, new Set());
    this.listeners.get(name).add(fn);
  }
  removeEventListener(name, fn) {
    this.listeners.get(name)?.delete(fn);
  }
  listenerCount(name) {
    return this.listeners.get(name)?.size ?? 0;
  }
  dispatch(name, event = {}) {
    for (const fn of [...(this.listeners.get(name) ?? [])]) fn({ type: name, ...event });
  }
  setPointerCapture() {}
}

// With auto on, a clip that is started has its first frame at once (tests of
// what is asked for, not of when it shows).
export const videoDecoding = { auto: false };

// A media layer. Its pipeline prerolls from the moment a source is set until
// the test says a frame is decoded (becomeReady) or the load fails (fail).
// Pausing it, giving it a new source or emptying it in between is what froze
// the web process, so the fake counts each such touch.
export class FakeVideo extends FakeElement {
  constructor(id) {
    super('video', id);
    this.readyState = 0;
    this.videoWidth = 0;
    this.loop = false;
    this.playbackRate = 1;
    this.paused = true;
    this.error = null;
    this.loads = 0;
    this.touchesWhilePrerolling = 0;
    this.frameCallbacks = new Map(); // handle → callback not yet run nor cancelled
    this.nextFrameHandle = 1;
  }
  get src() {
    return this.getAttribute('src') ?? '';
  }
  set src(value) {
    // A new source resets the media element, as in a browser.
    this.#touch();
    this.setAttribute('src', value);
    this.#reset();
  }
  get prerolling() {
    return this.src !== '' && this.readyState < 2 && !this.error;
  }
  removeAttribute(name) {
    if (name === 'src') this.#touch();
    super.removeAttribute(name);
  }
  load() {
    this.#touch();
    this.loads += 1;
    this.#reset();
  }
  play() {
    this.paused = false;
    if (videoDecoding.auto) {
      const src = this.src;
      queueMicrotask(() => {
        if (this.src === src && this.prerolling) this.becomeReady();
      });
    }
    return Promise.resolve();
  }
  pause() {
    this.#touch();
    this.paused = true;
  }
  requestVideoFrameCallback(fn) {
    this.frameCallbacks.set(this.nextFrameHandle, fn);
    return this.nextFrameHandle++;
  }
  cancelVideoFrameCallback(handle) {
    this.frameCallbacks.delete(handle);
  }
  // The engine presents a frame: the callbacks waiting for one run once.
  presentFrame() {
    const waiting = [...this.frameCallbacks.values()];
    this.frameCallbacks.clear();
    for (const fn of waiting) fn();
  }
  // The test's stand-in for the decoder: a frame is ready.
  becomeReady() {
    this.readyState = 4;
    this.videoWidth = 288;
    this.dispatch('loadeddata');
    this.dispatch('canplay');
  }
  fail() {
    this.error = { code: 4 };
    this.dispatch('error');
  }
  #touch() {
    if (this.prerolling) this.touchesWhilePrerolling += 1;
  }
  #reset() {
    this.readyState = 0;
    this.videoWidth = 0;
    this.playbackRate = 1;
    this.paused = true;
    this.error = null;
  }
}

// Decodes settle when the test says so; pointing the image elsewhere fails
// the pending decode, as in a browser.
export const decodes = [];
// With auto on, every decode succeeds at once (tests of what is asked for,
// not of when it shows).
export const decoding = { auto: false };
export class FakeImage {
  #src = '';
  #pending = null;
  get src() {
    return this.#src;
  }
  set src(value) {
    this.#src = value;
    if (this.#pending) this.#pending.reject(new Error('EncodingError'));
    this.#pending = null;
  }
  decode() {
    if (decoding.auto) return Promise.resolve();
    return new Promise((resolve, reject) => {
      const entry = { src: this.#src, resolve, reject, image: this };
      this.#pending = entry;
      decodes.push(entry);
    });
  }
}

export function settleDecode(src) {
  const index = decodes.findIndex((d) => d.src === src);
  if (index < 0) throw new Error(`no pending decode of ${src}`);
  const [entry] = decodes.splice(index, 1);
  entry.resolve();
}

export const bridge = {
  calls: [],
  handlers: new Map(),
  on(cmd, handler) {
    this.handlers.set(cmd, handler);
  },
  callsOf(cmd) {
    return this.calls.filter((c) => c.cmd === cmd).map((c) => c.args);
  },
};

export const fetchBodies = new Map();

export const frames = [];
export function runFrame() {
  const pending = frames.splice(0);
  for (const fn of pending) fn(0);
}

export const elements = new Map();

export function installFakePage({ innerWidth = 300, innerHeight = 400 } = {}) {
  for (const id of ['pet', 'bubble', 'menu', 'menu-vrek', 'menu-settings', 'menu-test']) {
    elements.set(id, new FakeElement('div', id));
  }
  elements.set('pet-img', new FakeElement('img', 'pet-img'));
  elements.set('pet-video', new FakeVideo('pet-video'));
  elements.set('pet-video-b', new FakeVideo('pet-video-b'));
  globalThis.document = {
    getElementById: (id) => elements.get(id) ?? null,
    createElement: (tag) => new FakeElement(tag),
  };
  globalThis.Image = FakeImage;
  globalThis.innerWidth = innerWidth;
  globalThis.innerHeight = innerHeight;
  const windowListeners = new FakeElement('window');
  globalThis.addEventListener = (n, f) => windowListeners.addEventListener(n, f);
  globalThis.removeEventListener = (n, f) => windowListeners.removeEventListener(n, f);
  globalThis.dispatchWindowEvent = (n, e) => windowListeners.dispatch(n, e);
  globalThis.requestAnimationFrame = (fn) => frames.push(fn);
  globalThis.__vrekBridge = {
    async call(text) {
      const { cmd, args } = JSON.parse(text);
      bridge.calls.push({ cmd, args });
      const handler = bridge.handlers.get(cmd);
      try {
        const value = handler ? await handler(args) : null;
        return JSON.stringify({ ok: true, value: value ?? null });
      } catch (error) {
        return JSON.stringify({ ok: false, error: String(error) });
      }
    },
  };
  globalThis.fetch = async (path) => {
    if (!fetchBodies.has(path)) return new Response('missing', { status: 404 });
    return new Response(fetchBodies.get(path));
  };
  const storage = new Map();
  globalThis.localStorage = {
    getItem: (k) => (storage.has(k) ? storage.get(k) : null),
    setItem: (k, v) => storage.set(k, String(v)),
    removeItem: (k) => storage.delete(k),
  };
  return elements;
}

// Lets pending promise callbacks run (the bridge and fetch answer in a few hops).
export async function settle(rounds = 20) {
  for (let i = 0; i < rounds; i += 1) await new Promise((r) => setImmediate(r));
}

// A random source that yields the given values in turn, then repeats the last.
export function sequence(...values) {
  let i = 0;
  return () => values[Math.min(i++, values.length - 1)];
}

// The random source the parts made by buildStage draw from; tests swap it.
const randomSource = { next: Math.random };
export function setRandomSource(fn) {
  randomSource.next = fn ?? Math.random;
}
export const testRandom = () => randomSource.next();

// Fresh stage parts over the fake page (installFakePage first): page state,
// media source, player and display, with the bridge's real invoke over the
// fake transport.
export function buildStage() {
  const state = createPageState();
  const doc = globalThis.document;
  const elements = findPetElements(doc);
  const fetchImpl = (path) => globalThis.fetch(path);
  const mediaSource = createMediaSource({
    fetchImpl,
    createObjectUrl: (blob) => URL.createObjectURL(blob),
  });
  const player = createPlayer({
    elements,
    mediaSource,
    fetchImpl,
    random: testRandom,
    requestFrame: (fn) => globalThis.requestAnimationFrame(fn),
    makeImage: () => new FakeImage(),
  });
  const display = createDisplay({ state, player, invoke });
  return { state, elements, mediaSource, player, display };
}

// The placement parts as the page wires them (wirePlacement), attached, over
// fake elements, the given window handle and recording fakes of the parts
// they call. invoke answers from answers (a value, or an Error whose message
// it rejects with, as the bridge does).
export function buildPlacementParts({ petWindow, answers = {}, webUrl = '' }) {
  const state = createPageState();
  const calls = [];
  const invoke = async (cmd, args) => {
    calls.push({ cmd, args });
    const answer = answers[cmd];
    if (answer instanceof Error) throw answer.message;
    return answer ?? null;
  };
  const frames = [];
  const win = new FakeElement('window');
  Object.assign(win, { innerWidth: 216, innerHeight: 322, requestAnimationFrame: (fn) => frames.push(fn) });
  const elements = {
    bubbleEl: new FakeElement('div', 'bubble'),
    menuEl: new FakeElement('div', 'menu'),
    menuSettings: new FakeElement('div', 'menu-settings'),
    menuTest: new FakeElement('div', 'menu-test'),
    menuVrek: new FakeElement('div', 'menu-vrek'),
    petImg: new FakeElement('img', 'pet-img'),
    videoLayers: [new FakeVideo('pet-video'), new FakeVideo('pet-video-b')],
  };
  const stored = new Map();
  const storage = {
    get: (k) => stored.get(k) ?? null,
    set: (k, v) => stored.set(k, v),
    remove: (k) => stored.delete(k),
  };
  const rendered = [];
  const bubbles = [];
  const bubble = { layoutBubble: () => bubbles.push('layout'), showBubble: (text, ms) => bubbles.push([text, ms]) };
  const display = { render: () => rendered.push(state.flags.dragging ? 'drag' : 'free') };
  const { menu, viewport, placement, drag } = wirePlacement({
    state,
    invoke,
    petWindow,
    elements,
    win,
    storage,
    bubble,
    display,
    player: { runDirection: 'left', startRunCycle() {} },
    sounds: { ensureSounds() {} },
    balance: { queryBalanceManual() {} },
    host: { webUrl: () => webUrl },
  });
  drag.attachPointerHandlers();
  menu.attachMenuHandlers();
  viewport.attachViewportHandler();
  const runFrames = () => {
    for (const fn of frames.splice(0)) fn(0);
  };
  const callsOf = (cmd) => calls.filter((c) => c.cmd === cmd).map((c) => c.args);
  return { state, elements, win, frames, runFrames, rendered, bubbles, stored, calls, callsOf, menu, placement };
}
