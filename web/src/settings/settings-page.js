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
import {
  bubbleSampleText,
  positionResetText,
  saveFailedText,
  savedText,
  settingsNotReadText,
} from './texts.js';

const sliderValue = (slider, scale) => String(scaleToSlider(scale, Number(slider.min), Number(slider.max)));

// How each kind of control shows a field of the record (and its label what
// the control made of it), how the record takes the user's entry, and on
// which events the entry is an edit and a committed change that is saved.
const controlKinds = {
  // A percent slider: previews her at every step, saves on release. The label
  // shows what the slider made of the value: clamped to its bounds and put on
  // its step.
  scale: {
    show: (el, value) => (el.value = sliderValue(el, value)),
    label: (el) => percentLabel(el.value),
    read: (el) => sliderToScale(el.value),
    edit: 'input',
    save: 'change',
    preview: true,
  },
  // The label shows the record's value, which may lie between the slider's steps.
  duration: {
    show: (el, value) => (el.value = String(value)),
    label: (el, value) => bubbleMsLabel(value),
    read: (el) => Number(el.value),
    edit: 'input',
    save: 'change',
  },
  box: {
    show: (el, value) => (el.checked = Boolean(value)),
    read: (el) => el.checked,
    edit: 'change',
    save: 'change',
  },
  // A refused entry keeps the value before it.
  threshold: {
    show: (el, value) => (el.value = thresholdText(value)),
    read: (el, previous) => parseThreshold(el.value, previous),
    edit: 'change',
    save: 'change',
  },
};

// The controls that edit one field of the record each: the element, the
// field, its kind, the element of its label, and its group, whose controls
// are shown again together after an edit of any of them.
const fieldControls = Object.freeze([
  { id: 'petScale', key: 'pet_scale', kind: 'scale', label: 'petScaleLabel', group: 'scales' },
  { id: 'bubbleScale', key: 'bubble_scale', kind: 'scale', label: 'bubbleScaleLabel', group: 'scales' },
  { id: 'bubbleMs', key: 'bubble_ms', kind: 'duration', label: 'bubbleMsLabel', group: 'duration' },
  { id: 'sound', key: 'sound', kind: 'box', group: 'sound' },
  { id: 'lines', key: 'lines', kind: 'box', group: 'lines' },
  { id: 'balanceAlert', key: 'balance_alert', kind: 'box', group: 'balance' },
  { id: 'balanceThreshold', key: 'balance_threshold', kind: 'threshold', group: 'balance' },
]);

/**
 * @typedef {object} SettingsPageParts
 * @property {Invoke} invoke
 * @property {PageDocument} doc
 * @property {Window} win
 * @property {Timers} [timers]
 * @property {FaultReport} [faults]
 */

/** @param {SettingsPageParts} parts */
export function createSettingsPage({ invoke, doc, win, timers = globalThis, faults = createFaultReport() }) {
  const byId = (id) => doc.getElementById(id);
  const petScale = byId('petScale');
  const bubbleScale = byId('bubbleScale');
  const scaleHint = byId('scaleHint');
  const styles = byId('styles');
  const linesFolder = byId('linesFolder');
  const linesFile = byId('linesFile');
  const balanceRow = byId('balanceRow');
  const resetPos = byId('resetPos');
  const quit = byId('quit');
  const quitVrek = byId('quitVrek');
  const status = byId('status');
  const controls = fieldControls.map((row) => ({
    ...row,
    kind: controlKinds[row.kind],
    el: byId(row.id),
    labelEl: row.label ? byId(row.label) : null,
  }));
  // What else shows a group's fields.
  const groupViews = {
    scales: () => styles.style.setProperty('--bubble-scale', String(pageSettings.bubble_scale)),
    balance: () => balanceRow.classList.toggle('disabled', !pageSettings.balance_alert),
  };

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
        showStatus(savedText);
      },
      (err) => {
        statusLine.hold(saveFailedText(err));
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
      sample.textContent = bubbleSampleText;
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

  function showControl({ el, labelEl, key, kind }) {
    kind.show(el, pageSettings[key]);
    if (labelEl) labelEl.textContent = kind.label(el, pageSettings[key]);
  }

  function showGroup(group) {
    for (const control of controls) if (control.group === group) showControl(control);
    groupViews[group]?.();
  }

  function showAll() {
    buildStyleCards();
    for (const group of new Set(controls.map((control) => control.group))) showGroup(group);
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

  function attachControl({ el, key, kind, group }) {
    el.addEventListener(kind.edit, () => {
      edited();
      pageSettings[key] = kind.read(el, pageSettings[key]);
      showGroup(group);
      if (kind.preview) sendPreview();
      if (kind.save === kind.edit) saveSettings();
    });
    if (kind.save !== kind.edit) el.addEventListener(kind.save, () => saveSettings());
  }

  function attachHandlers() {
    for (const control of controls) attachControl(control);

    resetPos.addEventListener('click', () => {
      invoke('reset_position')
        .catch(faults.ignoreRefusal('position not reset'))
        .then(() => showStatus(positionResetText));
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
      showStatus(settingsNotReadText);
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
