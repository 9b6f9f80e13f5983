// Carries out test commands with the operations the real events use; main.js
// hands it the page's parts.
import { createFaultReport } from '../../shared/fault-report.js';
import { isEmptyValue, textOr } from '../../shared/values.js';
import { normalStill } from '../assets.js';
import { hostMessageArgs } from '../host/messages.js';
import { testTaskLabelText, testTaskTitleText } from '../texts.js';

const defaultStill = normalStill;

// Member conversions of a test command.
export const asText = textOr;

export function asFlag(value) {
  return !isEmptyValue(value);
}

export function asNumber(value) {
  if (value === undefined || value === null) return 0;
  const n = Number(value);
  return Number.isNaN(n) ? 0 : n;
}

function asSide(value) {
  return value === 'left' || value === 'right' ? value : null;
}

// Starts an operation now and hands back its completion as a promise, also
// when it throws or returns nothing.
function begin(operation) {
  try {
    return Promise.resolve(operation());
  } catch (err) {
    return Promise.reject(err);
  }
}

// ops: findMotion(id), playMotion(id, options), showStill(url, mirror),
// render(force), setLongIdle(on), showDockedSide(side), dockToEdge(side),
// restorePosition(),
// forgetPosition(), layoutBubble(), announceTask(title, outcome, label,
// streak), setWorking(active), handleProgress(text, kind, tool),
// sayLine(pool), clearAnnouncement(), clearAlerts(), openTest(); faults: the
// fault report.
/**
 * @typedef {object} TestCommandOps
 * @property {Player['findMotion']} findMotion
 * @property {Player['playMotion']} playMotion
 * @property {Player['showStill']} showStill
 * @property {Display['render']} render
 * @property {Display['setLongIdle']} setLongIdle
 * @property {Placement['showDockedSide']} showDockedSide
 * @property {Placement['dockToEdge']} dockToEdge
 * @property {Placement['restorePosition']} restorePosition
 * @property {Placement['forgetPosition']} forgetPosition
 * @property {Bubble['layoutBubble']} layoutBubble
 * @property {Announce['announceTask']} announceTask
 * @property {Working['setWorking']} setWorking
 * @property {Working['handleProgress']} handleProgress
 * @property {Working['sayLine']} sayLine
 * @property {Announce['clearAnnouncement']} clearAnnouncement
 * @property {Balance['clearAlerts']} clearAlerts
 * @property {() => Promise<unknown>} openTest
 * @property {FaultReport} [faults]
 */

/** @param {TestCommandOps} ops */
export function createTestCommandRunner(ops) {
  const faults = ops.faults ?? createFaultReport();
  const commands = {
    play(c) {
      const id = asText(c.id, '');
      if (!ops.findMotion(id)) return;
      ops.playMotion(id, {
        mirror: asFlag(c.mirror),
        loop: asFlag(c.loop),
        onEnd: () => ops.render(true),
      });
    },
    still(c) {
      ops.showStill(asText(c.url, defaultStill), asFlag(c.mirror));
    },
    working(c) {
      ops.setWorking(asFlag(c.active));
    },
    // Read as the host's progress message is.
    progress(c) {
      ops.handleProgress(...hostMessageArgs('progress', c));
    },
    complete(c) {
      ops.announceTask(
        asText(c.title, testTaskTitleText),
        asText(c.outcome, 'success'),
        testTaskLabelText,
        asNumber(c.streak),
      );
    },
    speak(c) {
      ops.sayLine(asText(c.pool, 'done'));
    },
    'long-idle'(c) {
      ops.setLongIdle(asFlag(c.on));
    },
    edge(c) {
      const side = asSide(c.side);
      ops.showDockedSide(side);
      if (side) {
        // A failed dock leaves the bubble where it was.
        begin(() => ops.dockToEdge(side)).then(() => ops.layoutBubble(), faults.ignoreRefusal('not docked'));
      } else {
        ops.layoutBubble();
      }
    },
    'open-test'() {
      begin(() => ops.openTest()).catch(faults.ignoreRefusal('test panel not opened'));
    },
    'reset-position'() {
      ops.forgetPosition();
      begin(() => ops.restorePosition())
        .then(() => ops.layoutBubble())
        .catch(faults.ignoreRefusal('position not restored'));
    },
    reset() {
      ops.clearAnnouncement();
      // Queued and playing alert dropped, alertGeneration bumped so that a
      // playing alert's pending end does nothing.
      ops.clearAlerts();
      ops.setLongIdle(false);
      ops.showDockedSide(null);
      ops.setWorking(false);
      ops.layoutBubble();
      ops.render(true);
    },
  };

  return function runTestCommand(command) {
    if (command === null || typeof command !== 'object' || Array.isArray(command)) return;
    const cmd = command.cmd;
    if (typeof cmd !== 'string' || !Object.hasOwn(commands, cmd)) return;
    try {
      commands[cmd](command);
    } catch (err) {
      // A test command never breaks the page; the fault is reported.
      faults.report(`test command ${cmd}`, err);
    }
  };
}
