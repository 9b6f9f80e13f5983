// Debug channel: in debug mode a development tool connected as a host reads
// and drives the pet's state over the host connections. Every reply goes to
// every open connection.
import { invoke } from '../../bridge/core.js';
import { shownState, spriteWidth, bubbleMaxWidth, stageFlags } from '../stage/display.js';
import { bubbleEl, menuEl, petImg } from '../stage/elements.js';
import { petWindow } from '../stage/placement.js';
import { blankFrames, currentMotion, displayMode, setBlankFrames } from '../stage/player.js';
import { petSettings, setPetSettings } from '../stage/start.js';
import { runTestCommand } from '../stage/test-commands.js';
import { traceRing } from '../stage/trace.js';
import { applySettings } from '../narration/bubble.js';
import { doneAudio, doneSoundPath, lowAudio, lowSoundPath } from '../narration/sounds.js';
import {
  balanceStates,
  handleBalance,
  playingAlert,
  queuedAlert,
  resetBalanceWatch,
} from '../narration/balance.js';
import { requestHostShutdown, sendToOpenConnections } from './connections.js';

const SETTINGS_REPLY_DELAY_MS = 250;

const debugTypes = new Set([
  'debug-open-settings',
  'debug-set-style',
  'debug-test',
  'debug-trace',
  'debug-layout',
  'debug-hitstate',
  'debug-geom',
  'debug-settings',
  'debug-balance',
  'debug-shutdown',
  'debug-reset-balance',
  'debug-hit',
]);

export function isDebugRequest(type) {
  return debugTypes.has(type);
}

function reply(keys) {
  sendToOpenConnections({ type: 'debug-info', ...keys });
}

function lastSegment(text) {
  const value = typeof text === 'string' ? text : '';
  return value.slice(value.lastIndexOf('/') + 1);
}

// Sounds play from Blob URLs, whose last segment says nothing; the asset's
// own file name is reported in the form a media element would give it.
function audioSource(sound, assetPath) {
  const source = sound.currentSrc || sound.src || '';
  if (source.startsWith('blob:')) return encodeURIComponent(lastSegment(assetPath));
  return lastSegment(source);
}

export function audioSnapshot(sound, assetPath) {
  if (!sound) return null;
  return {
    paused: sound.paused,
    currentTime: Math.round(sound.currentTime * 1000) / 1000,
    readyState: sound.readyState,
    error: sound.error ? sound.error.code : null,
    src: audioSource(sound, assetPath),
  };
}

function stillName() {
  const name = lastSegment(petImg?.getAttribute('src') ?? '');
  return name.endsWith('.webp') ? name.slice(0, -'.webp'.length) : name;
}

function bubbleText() {
  if (!bubbleEl) return { main: '', sub: '' };
  const first = bubbleEl.firstElementChild;
  const sub = bubbleEl.querySelector('.sub');
  return {
    main: (first ? first.textContent : bubbleEl.textContent) ?? '',
    sub: sub ? (sub.textContent ?? '') : '',
  };
}

export function layoutDump() {
  const sprite = petImg?.getBoundingClientRect() ?? { left: 0, width: 0, top: 0, height: 0 };
  return {
    innerW: globalThis.innerWidth ?? 0,
    spriteLeft: sprite.left,
    spriteW: sprite.width,
    spriteTop: sprite.top,
    spriteH: sprite.height,
    shown: shownState ?? '',
    mode: displayMode,
    action: currentMotion,
    edge: stageFlags.edge,
    working: stageFlags.working,
    bubbleW: bubbleEl?.offsetWidth ?? 0,
    bubbleH: bubbleEl?.offsetHeight ?? 0,
    audio: {
      done: audioSnapshot(doneAudio, doneSoundPath),
      low: audioSnapshot(lowAudio, lowSoundPath),
      sound: petSettings.sound,
    },
    bubbleShown: bubbleEl?.classList.contains('show') ?? false,
    still: stillName(),
    bubbleText: bubbleText(),
    bubbleMaxW: bubbleMaxWidth,
    petScale: petSettings.pet_scale,
    bubbleScale: petSettings.bubble_scale,
    menuOpen: menuEl?.classList.contains('open') ?? false,
    // Tells a tool whether the page has been loaded again since it last asked.
    timeOrigin: globalThis.performance?.timeOrigin ?? 0,
  };
}

export function balanceSnapshot() {
  const state = {};
  for (const [key, watch] of balanceStates) {
    state[key] = { armed: watch.armed, secondArmed: watch.secondArmed };
  }
  return {
    pending: queuedAlert !== null,
    playing: playingAlert !== null,
    action: currentMotion,
    text: playingAlert ? playingAlert.text : null,
    sub: playingAlert?.sub ?? null,
    state,
  };
}

function openSettings() {
  invoke('open_settings').then(
    (url) => reply({ url: url === null || url === undefined ? '' : String(url) }),
    (error) => reply({ error: String(error) }),
  );
}

function setStyle(message) {
  const settings = { ...petSettings, bubble_style: message.style };
  if (message.style === undefined) delete settings.bubble_style;
  invoke('set_settings', { settings }).catch(() => {});
}

function traceRequest(message) {
  reply({ trace: [...traceRing], blankFrames });
  if (message.clear) {
    traceRing.splice(0, traceRing.length);
    setBlankFrames(0);
  }
}

function geometryRequest() {
  Promise.all([petWindow.outerPosition(), petWindow.outerSize()]).then(
    ([position, size]) =>
      reply({
        geom: {
          x: position.x,
          y: position.y,
          w: size.width,
          h: size.height,
          spriteW: spriteWidth,
          spriteH: petImg?.offsetHeight ?? 0,
        },
      }),
    () => {},
  );
}

function settingsRequest(message) {
  const wanted = message.set;
  if (!wanted) {
    reply({ settings: petSettings });
    return;
  }
  invoke('set_settings', { settings: wanted })
    .then(
      () => {
        setPetSettings(wanted);
        applySettings();
      },
      () => {},
    )
    .finally(() => setTimeout(() => reply({ settings: petSettings }), SETTINGS_REPLY_DELAY_MS));
}

function balanceRequest(message, connection) {
  const currency =
    message.currency === undefined || message.currency === null ? 'CNY' : message.currency;
  handleBalance({ type: 'balance', currency, amount: message.amount, auto: true }, connection);
  reply({ balance: balanceSnapshot() });
}

export function handleDebugRequest(message, connection) {
  switch (message.type) {
    case 'debug-open-settings':
      openSettings();
      return;
    case 'debug-set-style':
      setStyle(message);
      return;
    case 'debug-test':
      runTestCommand(message.payload);
      return;
    case 'debug-trace':
      traceRequest(message);
      return;
    case 'debug-layout':
      reply({ layout: layoutDump() });
      return;
    case 'debug-hitstate':
      invoke('get_hit_debug').then((hit) => reply({ hit }), () => {});
      return;
    case 'debug-geom':
      geometryRequest();
      return;
    case 'debug-settings':
      settingsRequest(message);
      return;
    case 'debug-balance':
      balanceRequest(message, connection);
      return;
    case 'debug-shutdown':
      reply({ shutdown: { sent: requestHostShutdown() } });
      return;
    case 'debug-reset-balance':
      resetBalanceWatch();
      reply({ balance: { reset: true } });
      return;
    case 'debug-hit':
      invoke('set_hit', { force: Boolean(message.force), rects: [] }).catch(() => {});
      return;
    default:
  }
}
