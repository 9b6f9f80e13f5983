import { invoke } from '../bridge/core.js';
import { listen } from '../bridge/event.js';
listen('pet-trace', () => {});
invoke('set_trace', { on: true }).catch(() => {});
