// The host link's sockets. The engine writes a console line for each socket
// it will not open, and the link asks again at every tick for as long as a
// host lists the endpoint. An address that can never connect is answered
// here as the engine answers it, without asking the engine: the link behaves
// the same, and a bad endpoint descriptor does not fill the log.

const CLOSED = 3;
// The close code of a connection that failed without a closing handshake.
const ABNORMAL_CLOSURE = 1006;

// A socket to a port no host can listen on: it fails as a refused
// connection does, with an error event and then a close event, a moment
// after it was made, and never opens.
export class RefusedSocket {
  constructor(url, defer) {
    this.url = url;
    this.readyState = 0;
    this.onopen = this.onmessage = this.onerror = this.onclose = null;
    defer(() => this.fail());
  }

  fail() {
    if (this.readyState === CLOSED) return;
    this.readyState = CLOSED;
    this.onerror?.({ type: 'error' });
    this.onclose?.({ type: 'close', code: ABNORMAL_CLOSURE, reason: '', wasClean: false });
  }

  send() {
    if (this.readyState === 0) throw new DOMException('the socket is still connecting', 'InvalidStateError');
  }

  close() {
    if (this.readyState < 2) this.readyState = 2; // the failure still follows
  }
}

// makeSocket(url) over the engine's WebSocket class. An address that does not
// parse (a port above 65535) throws, as the engine's constructor does; port 0
// gives a socket that is refused, as the engine refuses it.
/**
 * @param {typeof WebSocket} WebSocketClass
 * @param {(fn: () => void) => void} [defer]
 */
export function createSocketMaker(WebSocketClass, defer = (fn) => globalThis.setTimeout(fn, 0)) {
  return (url) => {
    let parsed;
    try {
      parsed = new URL(url);
    } catch (err) {
      if (!(err instanceof TypeError)) throw err;
      throw new DOMException(`not a valid address: ${url}`, 'SyntaxError');
    }
    if (parsed.port === '0') return new RefusedSocket(parsed.href, defer);
    return new WebSocketClass(url);
  };
}
