// A stand-in for the VREK host: a loopback WebSocket endpoint announced by
// an endpoint descriptor in the rendezvous directory, speaking the host side
// of the pet's protocol. Tests drive it through this module; demo-host runs it
// from the command line with a scenario.
import { EventEmitter } from 'node:events';
import { mkdirSync, rmSync, writeFileSync } from 'node:fs';
import { homedir } from 'node:os';
import { isAbsolute, join } from 'node:path';
import { importPackage } from '../../web/system-modules.mjs';

const { WebSocketServer } = await importPackage('ws');

// The largest message the host accepts from the pet; anything bigger is not
// the pet speaking.
const MAX_PAYLOAD = 1 << 20;

// As the pet finds it: a relative or empty XDG_DATA_HOME does not count.
export function rendezvousDir(env = process.env) {
  const xdg = env.XDG_DATA_HOME;
  const base = xdg && isAbsolute(xdg) ? xdg : join(env.HOME || homedir(), '.local', 'share');
  return join(base, 'com.vrek.mochito');
}

// Reads one message from the pet: a JSON object with a string type, else null.
export function parsePetMessage(data, isBinary) {
  if (isBinary) return null;
  let value;
  try {
    value = JSON.parse(data.toString('utf8'));
  } catch {
    return null;
  }
  if (typeof value !== 'object' || value === null || Array.isArray(value)) return null;
  return typeof value.type === 'string' ? value : null;
}

export class DemoHost extends EventEmitter {
  constructor(options) {
    super();
    this.label = options.label ?? 'VREK 演示';
    this.balance = options.balance ?? 12.5;
    this.currency = options.currency ?? 'CNY';
    this.log = options.log ?? (() => {});
    this.dataDir = options.dataDir ?? rendezvousDir();
    this.received = [];
    this.descriptorPath = null;
    this.server = null;
    this.port = 0;
    this.closed = false;
  }

  async listen(port = 0) {
    this.server = new WebSocketServer({ host: '127.0.0.1', port, maxPayload: MAX_PAYLOAD });
    await new Promise((resolve, reject) => {
      this.server.once('listening', resolve);
      this.server.once('error', reject);
    });
    this.port = this.server.address().port;
    this.server.on('connection', (socket) => this.onConnection(socket));
    return this;
  }

  get clients() {
    return this.server ? [...this.server.clients].filter((s) => s.readyState === 1) : [];
  }

  writeDescriptor() {
    const dir = join(this.dataDir, 'plugins');
    mkdirSync(dir, { recursive: true });
    this.descriptorPath = join(dir, `demo-host-${process.pid}-${this.port}.json`);
    writeFileSync(this.descriptorPath, JSON.stringify({ pid: process.pid, port: this.port, label: this.label }));
    return this.descriptorPath;
  }

  removeDescriptor() {
    if (!this.descriptorPath) return;
    rmSync(this.descriptorPath, { force: true });
    this.descriptorPath = null;
  }

  onConnection(socket) {
    this.log('pet connected');
    this.emit('connection', socket);
    socket.on('message', (data, isBinary) => {
      const message = parsePetMessage(data, isBinary);
      if (!message) {
        this.log('ignored a message that is not a typed JSON object');
        return;
      }
      this.received.push({ at: Date.now(), message });
      this.answer(socket, message);
      this.emit('message', message, socket);
    });
    socket.on('close', () => {
      this.log('pet disconnected');
      this.emit('disconnect', socket);
    });
    socket.on('error', () => {});
  }

  answer(socket, message) {
    switch (message.type) {
      case 'hello':
        this.log(`hello from the pet, version ${JSON.stringify(message.version)}`);
        return;
      case 'balance': {
        const auto = message.auto === true;
        this.log(`${auto ? 'automatic' : 'manual'} balance query`);
        const answer = { type: 'balance', amount: this.balance, currency: this.currency };
        if (auto) answer.auto = true;
        this.sendTo(socket, answer);
        return;
      }
      case 'shutdown':
        this.log('the pet asks the host to shut down');
        this.emit('shutdown');
        return;
      default:
        this.log(`message ${JSON.stringify(message.type)}`);
    }
  }

  sendTo(socket, message) {
    if (socket.readyState !== 1) return false;
    socket.send(typeof message === 'string' ? message : JSON.stringify(message));
    return true;
  }

  // Sends to every connected pet; the number of pets reached.
  send(message) {
    let count = 0;
    for (const socket of this.clients) if (this.sendTo(socket, message)) count += 1;
    return count;
  }

  // Resolves with the first message from the pet (already received since
  // `since`, or arriving later) that matches a type or a predicate.
  waitFor(match, { timeout = 10000, since = 0 } = {}) {
    const test = typeof match === 'function' ? match : (m) => m.type === match;
    const seen = this.received.find((r) => r.at >= since && test(r.message));
    if (seen) return Promise.resolve(seen.message);
    return new Promise((resolve, reject) => {
      const onMessage = (message) => {
        if (!test(message)) return;
        clearTimeout(timer);
        this.off('message', onMessage);
        resolve(message);
      };
      const timer = setTimeout(() => {
        this.off('message', onMessage);
        reject(new Error(`demo host: no ${typeof match === 'string' ? match : 'matching'} message in ${timeout} ms`));
      }, timeout);
      this.on('message', onMessage);
    });
  }

  waitForConnection({ timeout = 10000 } = {}) {
    if (this.clients.length > 0) return Promise.resolve(this.clients[0]);
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`demo host: no pet connected in ${timeout} ms`)), timeout);
      this.once('connection', (socket) => {
        clearTimeout(timer);
        resolve(socket);
      });
    });
  }

  // Drops every pet connection without a "bye", as a crashing host would.
  dropConnections() {
    for (const socket of this.server?.clients ?? []) socket.terminate();
  }

  async close() {
    if (this.closed) return;
    this.closed = true;
    this.removeDescriptor();
    this.dropConnections();
    await new Promise((resolve) => (this.server ? this.server.close(() => resolve()) : resolve()));
    this.emit('closed');
  }
}

export async function startDemoHost(options = {}) {
  const host = new DemoHost(options);
  await host.listen(options.port ?? 0);
  if (options.announce !== false) host.writeDescriptor();
  return host;
}
