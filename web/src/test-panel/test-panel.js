// The test panel: fixed test buttons, the motion grid, the manual progress
// bubble and the live trace log. Every command goes to the pet via pet_test.
import { buildMotionGrid, loadMotionList, playPayload } from './motion-grid.js';
import { createFaultReport } from '../shared/fault-report.js';
import { appendLogLine } from './trace-log.js';
import { manualToolText, motionListUnreadText } from './texts.js';

export function progressPayload(fieldText, placeholder) {
  const text = String(fieldText ?? '').trim();
  return { cmd: 'progress', kind: 'tool', tool: manualToolText, text: text === '' ? placeholder : text };
}

/**
 * @typedef {object} TestPanelParts
 * @property {Invoke} invoke
 * @property {Listen} listen
 * @property {PageDocument} doc
 * @property {FetchImpl} fetchImpl
 * @property {FaultReport} [faults]
 */

/** @param {TestPanelParts} parts */
export function startTestPanel({ invoke, listen, doc, fetchImpl, faults = createFaultReport() }) {
  const actions = doc.getElementById('actions');
  const mirror = doc.getElementById('mirror');
  const log = doc.getElementById('log');
  const progressText = doc.getElementById('progressText');

  const sendTestCommand = (payload) => {
    invoke('pet_test', { payload }).catch(faults.ignoreRefusal('test command not passed on'));
  };

  for (const button of doc.querySelectorAll('button[data-cmd]')) {
    button.addEventListener('click', () => {
      let payload;
      try {
        payload = JSON.parse(button.getAttribute('data-cmd'));
      } catch (err) {
        faults.report('test button without a command', err);
        return;
      }
      sendTestCommand(payload);
    });
  }

  doc.getElementById('sendProgress').addEventListener('click', () => {
    sendTestCommand(progressPayload(progressText.value, progressText.placeholder));
  });

  // A refused subscription leaves the log empty: never expected.
  listen('pet-trace', ({ payload }) => appendLogLine(doc, log, payload)).catch((err) =>
    faults.report('not listening to pet-trace', err),
  );

  doc.getElementById('clearLog').addEventListener('click', () => log.replaceChildren());

  invoke('set_trace', { on: true }).catch(faults.ignoreRefusal('trace not turned on'));

  const grid = loadMotionList(fetchImpl)
    .then((entries) =>
      buildMotionGrid(doc, actions, entries, (entry) =>
        sendTestCommand(playPayload(entry, mirror.checked)),
      ),
    )
    .catch((err) => {
      faults.unlessRefusal('motion list not loaded', err);
      actions.textContent = motionListUnreadText;
    });
  return { grid, sendTestCommand };
}
