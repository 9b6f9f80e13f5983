// Command line of the demo host: announce an endpoint, wait for the pet and
// play the scenario to it. It ends on SIGINT/SIGTERM or when the pet asks
// the host to shut down, and removes its descriptor when it ends.
import { parseArgs } from 'node:util';
import { startDemoHost } from './host.mjs';
import { playScenario } from './scenario.mjs';

const usage = `usage: demo-host [--label TEXT] [--port N] [--balance AMOUNT] [--rounds N] [--no-scenario] [--quiet]
  Announces a host endpoint in $XDG_DATA_HOME/com.vrek.mochito/plugins (else
  ~/.local/share/...) and plays a scenario to every pet that connects.`;

let options;
try {
  ({ values: options } = parseArgs({
    options: {
      label: { type: 'string', default: 'VREK 演示' },
      port: { type: 'string', default: '0' },
      balance: { type: 'string', default: '12.5' },
      rounds: { type: 'string', default: 'Infinity' },
      'no-scenario': { type: 'boolean', default: false },
      quiet: { type: 'boolean', default: false },
      help: { type: 'boolean', default: false },
    },
  }));
} catch (error) {
  console.error(`demo-host: ${error.message}\n${usage}`);
  process.exit(2);
}
if (options.help) {
  console.log(usage);
  process.exit(0);
}
const port = Number(options.port);
const balance = Number(options.balance);
const rounds = Number(options.rounds);
if (!Number.isInteger(port) || port < 0 || port > 65535 || !Number.isFinite(balance) || !(rounds >= 1)) {
  console.error(`demo-host: bad option value\n${usage}`);
  process.exit(2);
}

const log = options.quiet ? () => {} : (text) => console.log(`[demo-host] ${text}`);
let host;
try {
  host = await startDemoHost({ label: options.label, port, balance, log });
} catch (error) {
  console.error(`demo-host: cannot listen: ${error.message}`);
  process.exit(1);
}
log(`listening on ws://127.0.0.1:${host.port}, descriptor ${host.descriptorPath}`);

const stop = new AbortController();
let ending = false;
async function end(code) {
  if (ending) return;
  ending = true;
  stop.abort();
  await host.close();
  process.exit(code);
}
process.on('SIGINT', () => end(0));
process.on('SIGTERM', () => end(0));
process.on('exit', () => host.removeDescriptor());
host.on('shutdown', () => {
  log('shutting down as asked');
  end(0);
});

if (!options['no-scenario']) {
  let playing = false;
  host.on('connection', async () => {
    if (playing) return;
    playing = true;
    await playScenario(host, { rounds, signal: stop.signal });
    playing = false;
  });
}
