// A report to the native side that is sent only when it differs from the one
// last sent (or, with no answer awaited, the one last taken); a refused
// report is sent again at the next report.

/**
 * @typedef {object} ReportIfChangedParts
 * @property {string} refusedText
 * @property {FaultReport} faults
 */

/**
 * @param {ReportIfChangedParts} parts
 * @returns {(key: string, send: () => Promise<unknown>) => void} calls send when key differs
 */
export function createReportIfChanged({ refusedText, faults }) {
  let acceptedKey = '';
  let sentKey = null;
  return function report(key, send) {
    if (key === (sentKey ?? acceptedKey)) return;
    sentKey = key;
    send().then(
      () => {
        if (sentKey !== key) return;
        acceptedKey = key;
        sentKey = null;
      },
      (err) => {
        if (sentKey === key) sentKey = null;
        faults.unlessRefusal(refusedText, err);
      },
    );
  };
}
