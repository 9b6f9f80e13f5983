// Test panel script: runs once when the page loads.
import { invoke } from '../bridge/core.js';
import { listen } from '../bridge/event.js';
import { startTestPanel } from './test-panel.js';

startTestPanel({ invoke, listen, doc: document, fetchImpl: (url) => fetch(url) });
