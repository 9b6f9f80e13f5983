// The settings page: its copy of the settings record, the controls that edit
// it and the actions. Every committed change saves the whole record; a
// save that fails puts the record in force back on the controls.
import {
  bubbleMsLabel,
  bubbleStyles,
  defaultSettings,
  parseThreshold,
  linesFileHint,
  percentLabel,
  scaleToSlider,
  sizeSliderBounds,
  sliderToScale,
  thresholdText,
} from './page-settings.js';
import { createFaultReport } from '../shared/fault-report.js';
import { createQuitHost } from './quit-host.js';
import { createStatusLine } from './status-line.js';

const SAMPLE_TEXT = '任务完成';

/**
 * @typedef {object} SettingsPageParts
 * @property {Invoke} invoke
 * @property {PageDocument} doc
 * @property {Window} win
 * @property {Timers} [timers]
 * @property {FaultReport} [faults]
 */

// faults: the fault report.
/** @param {SettingsPageParts} parts */
export function createSettingsPage({ invoke, doc, win, timers = globalThis, faults = createFaultReport() }) {
  const byId = (id) => doc.getElementById(id);
  const petScale = byId('petScale');
  const bubbleScale = byId('bubbleScale');
  const petScaleLabel = byId('petScaleLabel');
  const bubbleScaleLabel = byId('bubbleScaleLabel');
  const scaleHint = byId('scaleHint');
  const styles = byId('styles');
  const bubbleMs = byId('bubbleMs');
  const bubbleMsOutput = byId('bubbleMsLabel');
  const lines = byId('lines');
  const linesFolder = byId('linesFolder');
  const linesFile = byId('linesFile');
  const sound = byId('sound');
  const balanceAlert = byId('balanceAlert');
  const balanceRow = byId('balanceRow');
  const balanceThreshold = byId('balanceThreshold');
  const resetPos = byId('resetPos');
  const quit = byId('quit');
  const quitVrek = byId('quitVrek');
  const status = byId('status');

  let pageSettings = defaultSettings();
  // The record the native side last took: in the file and on her.
  let inForce = defaultSettings();
  // Bumped by every edit of pageSettings and by every save, so that a failed
  // save puts the record in force back only while nothing came after it.
  let revision = 0;

  const statusLine = createStatusLine((text) => {
    status.textContent = text;
  }, timers);
  const showStatus = statusLine.show;

  // An edit by the user: the failure of an earlier save has been seen.
  function edited() {
    revision += 1;
    statusLine.drop();
  }

  const quitHost = createQuitHost({
    invoke,
    showStatus,
    timers,
    faults,
    restingText: quitVrek.textContent,
    view: {
      setText: (text) => {
        quitVrek.textContent = text;
      },
      setArmedLook: (on) => quitVrek.classList.toggle('armed', on),
    },
  });

  // Sends the record as it stands now; later edits do not change this save.
  function saveSettings() {
    const settings = { ...pageSettings };
    const sent = ++revision;
    return invoke('set_settings', { settings }).then(
      () => {
        inForce = settings;
        statusLine.drop();
        showStatus('已保存');
      },
      (err) => {
        statusLine.hold(`保存失败：${err}`);
        if (sent === revision) showInForce(settings);
      },
    );
  }

  // The controls go back to what the file holds; a size slider's preview
  // had laid her out at the size that was not saved.
  function showInForce(refused) {
    pageSettings = { ...inForce };
    showAll();
    if (refused.pet_scale !== inForce.pet_scale || refused.bubble_scale !== inForce.bubble_scale) {
      sendPreview();
    }
  }

  function sendPreview() {
    invoke('preview_size', { settings: { ...pageSettings } }).catch(faults.ignoreRefusal('size not previewed'));
  }

  function buildStyleCards() {
    styles.replaceChildren();
    for (const style of bubbleStyles) {
      const card = doc.createElement('div');
      card.className = 'card';
      card.setAttribute('role', 'option');
      card.setAttribute('aria-selected', String(style.id === pageSettings.bubble_style));
      const sample = doc.createElement('div');
      sample.className = 'bubble';
      sample.setAttribute('data-style', style.id);
      sample.textContent = SAMPLE_TEXT;
      const name = doc.createElement('div');
      name.className = 'name';
      name.textContent = style.name;
      card.append(sample, name);
      card.addEventListener('click', () => selectStyle(card, style.id));
      styles.append(card);
    }
  }

  function selectStyle(card, id) {
    edited();
    pageSettings.bubble_style = id;
    for (const child of styles.children) {
      child.setAttribute('aria-selected', String(child === card));
    }
    saveSettings();
  }

  const sliderValue = (slider, scale) =>
    String(scaleToSlider(scale, Number(slider.min), Number(slider.max)));

  // The labels show what the sliders made of the values: clamped to their
  // bounds and put on their step.
  function showScales() {
    petScale.value = sliderValue(petScale, pageSettings.pet_scale);
    bubbleScale.value = sliderValue(bubbleScale, pageSettings.bubble_scale);
    petScaleLabel.textContent = percentLabel(petScale.value);
    bubbleScaleLabel.textContent = percentLabel(bubbleScale.value);
    styles.style.setProperty('--bubble-scale', String(pageSettings.bubble_scale));
  }

  // The label shows the record's value, which may lie between the slider's steps.
  function showBubbleMs() {
    bubbleMs.value = String(pageSettings.bubble_ms);
    bubbleMsOutput.textContent = bubbleMsLabel(pageSettings.bubble_ms);
  }

  function showBalanceAlert() {
    balanceAlert.checked = Boolean(pageSettings.balance_alert);
    balanceThreshold.value = thresholdText(pageSettings.balance_threshold);
    balanceRow.classList.toggle('disabled', !pageSettings.balance_alert);
  }

  function showAll() {
    buildStyleCards();
    showBubbleMs();
    showScales();
    sound.checked = Boolean(pageSettings.sound);
    lines.checked = Boolean(pageSettings.lines);
    showBalanceAlert();
  }

  function applySizeLimits(answer) {
    const bounds = sizeSliderBounds(answer);
    if (!bounds) return;
    petScale.min = String(bounds.min);
    bubbleScale.min = String(bounds.min);
    petScale.max = String(bounds.petMax);
    bubbleScale.max = String(bounds.bubbleMax);
    if (bounds.hint !== null) scaleHint.textContent = bounds.hint;
  }

  // The lines file lies where the native side resolved the rendezvous
  // directory (XDG_DATA_HOME counts), which the layout record names.
  function showLinesFile(info) {
    const hint = linesFileHint(info?.rendezvous_dir);
    if (!hint) return;
    linesFolder.textContent = hint.folder;
    linesFile.textContent = hint.file;
  }

  function attachScaleSlider(slider, field) {
    slider.addEventListener('input', () => {
      edited();
      pageSettings[field] = sliderToScale(slider.value);
      showScales();
      sendPreview();
    });
    slider.addEventListener('change', () => saveSettings());
  }

  function attachHandlers() {
    attachScaleSlider(petScale, 'pet_scale');
    attachScaleSlider(bubbleScale, 'bubble_scale');

    bubbleMs.addEventListener('input', () => {
      edited();
      pageSettings.bubble_ms = Number(bubbleMs.value);
      showBubbleMs();
    });
    bubbleMs.addEventListener('change', () => saveSettings());

    lines.addEventListener('change', () => {
      edited();
      pageSettings.lines = lines.checked;
      saveSettings();
    });
    sound.addEventListener('change', () => {
      edited();
      pageSettings.sound = sound.checked;
      saveSettings();
    });

    balanceAlert.addEventListener('change', () => {
      edited();
      pageSettings.balance_alert = balanceAlert.checked;
      showBalanceAlert();
      saveSettings();
    });
    balanceThreshold.addEventListener('change', () => {
      edited();
      pageSettings.balance_threshold = parseThreshold(
        balanceThreshold.value,
        pageSettings.balance_threshold,
      );
      showBalanceAlert();
      saveSettings();
    });

    resetPos.addEventListener('click', () => {
      invoke('reset_position')
        .catch(faults.ignoreRefusal('position not reset'))
        .then(() => showStatus('桌宠已回到主屏右下角'));
    });
    quit.addEventListener('click', () => {
      invoke('quit_pet').catch(faults.ignoreRefusal('pet not quit'));
    });
    quitVrek.addEventListener('click', () => quitHost.click());
    win.addEventListener('blur', () => quitHost.disarm());
  }

  async function initSettingsPage() {
    let answer = null;
    try {
      answer = await invoke('get_settings');
    } catch (err) {
      faults.unlessRefusal('settings not read', err);
    }
    if (answer !== null && typeof answer === 'object') {
      pageSettings = { ...answer };
      inForce = { ...answer };
      revision += 1;
    } else {
      showStatus('读取设置失败，显示的是默认值');
    }
    try {
      applySizeLimits(await invoke('size_limits'));
    } catch (err) {
      // The markup's bounds and hint stay.
      faults.unlessRefusal('size limits not read', err);
    }
    showAll();
    try {
      showLinesFile(await invoke('get_init'));
    } catch (err) {
      // The hint keeps the default place.
      faults.unlessRefusal('lines folder not read', err);
    }
  }

  return {
    attachHandlers,
    initSettingsPage,
    get pageSettings() {
      return pageSettings;
    },
  };
}
