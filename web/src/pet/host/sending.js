// Sending to hosts: one message on one connection or on every open one, in
// the form the host messages write for it, and the request that every host
// shut down.
import { noHostBubbleMs, noHostText, sentText } from '../texts.js';
import { outgoingForm } from './messages.js';

const SOCKET_OPEN = 1;

/**
 * @typedef {object} SendingParts
 * @property {Map<string, { ws: WebSocket, open: boolean }>} connections
 * @property {Bubble} bubble
 * @property {Trace} trace
 * @property {FaultReport} faults
 */

// connections: the link's endpoint URL → connection map, read at each send.
/** @param {SendingParts} parts */
export function createSending({ connections, bubble, trace, faults }) {
  // Sends one message on an open socket; false when it could not go out.
  function sendMessage(record, message) {
    const outgoing = outgoingForm(message);
    if (!outgoing) {
      faults.report('not a message to a host', message.type);
      return false;
    }
    if (outgoing.leftOut.length > 0) faults.report(`fields not written for '${message.type}'`, outgoing.leftOut);
    try {
      if (record.ws.readyState !== SOCKET_OPEN) return false;
      record.ws.send(JSON.stringify(outgoing.form));
      return true;
    } catch (err) {
      faults.unlessRefusal('message not sent', err);
      return false;
    }
  }

  // Sends one message on every open connection, in connections order; the
  // number of sends that went out.
  function sendToOpenConnections(message) {
    let count = 0;
    for (const record of [...connections.values()]) {
      if (record.open && sendMessage(record, message)) count += 1;
    }
    return count;
  }

  function requestHostShutdown() {
    const count = sendToOpenConnections({ type: 'shutdown' });
    trace.recordTrace('shutdown', '', '', sentText(count));
    if (count === 0) bubble.showBubble(noHostText, noHostBubbleMs);
    return count;
  }

  return { sendMessage, sendToOpenConnections, requestHostShutdown };
}
