// Debug channel: in debug mode a development tool connected as a host reads
// and drives the pet's state over the host connections (the host message
// table writes its requests and their fields). Every reply goes to every
// open connection.
import { createFaultReport } from '../../shared/fault-report.js';
import { doneSoundPath, lowSoundPath } from '../assets.js';

const SETTINGS_REPLY_DELAY_MS = 250;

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

function audioSnapshot(sound, assetPath) {
  if (!sound) return null;
  return {
    paused: sound.paused,
    currentTime: Math.round(sound.currentTime * 1000) / 1000,
    readyState: sound.readyState,
    error: sound.error ? sound.error.code : null,
    src: audioSource(sound, assetPath),
  };
}

/**
 * @typedef {object} DebugChannelParts
 * @property {PageState} state
 * @property {Invoke} invoke
 * @property {Timers} [timers]
 * @property {Window} win
 * @property {PetElements} elements
 * @property {PetWindow} petWindow
 * @property {Display} display
 * @property {Player} player
 * @property {Sounds} sounds
 * @property {Balance} balance
 * @property {Trace} trace
 * @property {HostLink} link
 * @property {RunTestCommand} runTestCommand
 * @property {Start['replaceSettings']} replaceSettings
 * @property {FaultReport} [faults]
 */

// state: the page state; invoke: the bridge; timers: setTimeout; win:
// innerWidth, performance; elements: petImg, bubbleEl, menuEl; petWindow:
// outerPosition(), outerSize(); display: shownState; player: snapshot(),
// setBlankFrames(); sounds: doneAudio, lowAudio; balance: snapshot(),
// handleBalance(), resetBalanceWatch(); trace: snapshot(), clear(); link:
// sendToOpenConnections(), requestHostShutdown(); runTestCommand(command);
// replaceSettings(settings); faults: the fault report.
/** @param {DebugChannelParts} parts */
export function createDebugChannel({
  state,
  invoke,
  timers = globalThis,
  win,
  elements,
  petWindow,
  display,
  player,
  sounds,
  balance,
  trace,
  link,
  runTestCommand,
  replaceSettings,
  faults = createFaultReport(),
}) {
  const { petImg, bubbleEl, menuEl } = elements;

  function reply(keys) {
    link.sendToOpenConnections({ type: 'debug-info', ...keys });
  }

  function stillName() {
    const name = lastSegment(petImg.getAttribute('src') ?? '');
    return name.endsWith('.webp') ? name.slice(0, -'.webp'.length) : name;
  }

  function bubbleText() {
    const first = bubbleEl.firstElementChild;
    const sub = bubbleEl.querySelector('.sub');
    return {
      main: (first ? first.textContent : bubbleEl.textContent) ?? '',
      sub: sub ? (sub.textContent ?? '') : '',
    };
  }

  function layoutDump() {
    const sprite = petImg.getBoundingClientRect();
    const { mode, action } = player.snapshot();
    return {
      innerW: win.innerWidth ?? 0,
      spriteLeft: sprite.left,
      spriteW: sprite.width,
      spriteTop: sprite.top,
      spriteH: sprite.height,
      shown: display.shownState ?? '',
      mode,
      action,
      edge: state.flags.edge,
      working: state.flags.working,
      bubbleW: bubbleEl.offsetWidth ?? 0,
      bubbleH: bubbleEl.offsetHeight ?? 0,
      // Where the bubble's box, tilt and tail included, starts in the window.
      bubbleTop: bubbleEl.getBoundingClientRect().top,
      audio: {
        done: audioSnapshot(sounds.doneAudio, doneSoundPath),
        low: audioSnapshot(sounds.lowAudio, lowSoundPath),
        sound: state.settings.sound,
      },
      bubbleShown: bubbleEl.classList.contains('show'),
      still: stillName(),
      bubbleText: bubbleText(),
      bubbleMaxW: state.layout.bubbleMaxWidth,
      petScale: state.settings.pet_scale,
      bubbleScale: state.settings.bubble_scale,
      menuOpen: menuEl.classList.contains('open'),
      // Tells a tool whether the page has been loaded again since it last asked.
      timeOrigin: win.performance?.timeOrigin ?? 0,
    };
  }

  function balanceSnapshot() {
    const { pending, playing, text, sub, watches } = balance.snapshot();
    return { pending, playing, action: player.snapshot().action, text, sub, state: watches };
  }

  function openSettings() {
    invoke('open_settings').then(
      (url) => reply({ url: url === null || url === undefined ? '' : String(url) }),
      (error) => reply({ error: String(error) }),
    );
  }

  function setStyle(message) {
    const settings = { ...state.settings, bubble_style: message.style };
    if (message.style === undefined) delete settings.bubble_style;
    invoke('set_settings', { settings }).catch(faults.ignoreRefusal('style not set'));
  }

  function traceRequest(message) {
    const { entries, forwarding } = trace.snapshot();
    reply({ trace: entries, blankFrames: player.snapshot().blankFrames, forwarding });
    if (message.clear) {
      trace.clear();
      player.setBlankFrames(0);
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
            spriteW: state.layout.spriteWidth,
            spriteH: petImg.offsetHeight ?? 0,
          },
        }),
      faults.ignoreRefusal('window geometry not read'),
    );
  }

  function settingsRequest(message) {
    const wanted = message.set;
    if (!wanted) {
      reply({ settings: state.settings });
      return;
    }
    invoke('set_settings', { settings: wanted })
      .then(
        () => replaceSettings(wanted),
        faults.ignoreRefusal('settings not set'),
      )
      .finally(() => {
        timers.setTimeout(() => reply({ settings: state.settings }), SETTINGS_REPLY_DELAY_MS);
      });
  }

  function balanceRequest(message, connection) {
    const currency =
      message.currency === undefined || message.currency === null ? 'CNY' : message.currency;
    const answer = { type: 'balance', currency, amount: message.amount, auto: true };
    balance.handleBalance(answer, connection);
    reply({ balance: balanceSnapshot() });
  }

  function handleDebugRequest(message, connection) {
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
        invoke('get_hit_debug').then((hit) => reply({ hit }), faults.ignoreRefusal('hit state not read'));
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
        reply({ shutdown: { sent: link.requestHostShutdown() } });
        return;
      case 'debug-reset-balance':
        balance.resetBalanceWatch();
        reply({ balance: { reset: true } });
        return;
      case 'debug-hit':
        invoke('set_hit', { force: Boolean(message.force), rects: [] }).catch(faults.ignoreRefusal('hit area not set'));
        return;
      default:
    }
  }

  return { handleDebugRequest, layoutDump, balanceSnapshot };
}
