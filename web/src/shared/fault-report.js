// Failures on a page. A refusal the page expects (the native side's error
// text, or the browser declining a media, storage, pointer or decode
// operation) is let go where it is handled, and the caller says which. Any
// other failure is a fault of the page's own code (a TypeError, RangeError,
// ReferenceError…): it goes to the console, never lost, while what the user
// sees stays as it would have been. The trace holds only the records the
// test panel knows, so faults stay out of it.

// Whether a failure is a refusal from outside the page's code: the bridge
// rejects with its plain error text, the browser throws a DOMException.
export function isRefusal(reason) {
  if (typeof reason === 'string') return true;
  const DomException = globalThis.DOMException;
  return typeof DomException === 'function' && reason instanceof DomException;
}

/**
 * @typedef {object} FaultReportParts
 * @property {Pick<Console, 'error'>} [log]
 */

/** @param {FaultReportParts} parts */
export function createFaultReport({ log = globalThis.console } = {}) {
  // A failure that is never expected, refusal or not.
  function report(where, reason) {
    log.error(`${where}:`, reason);
  }

  // For a catch whose fallback handles the refusal `why` names: anything
  // else is reported, then the fallback goes on.
  function unlessRefusal(why, reason) {
    if (!isRefusal(reason)) report(why, reason);
  }

  // A rejection handler that lets the refusal `why` names go.
  function ignoreRefusal(why) {
    return (reason) => unlessRefusal(why, reason);
  }

  return { report, unlessRefusal, ignoreRefusal };
}
