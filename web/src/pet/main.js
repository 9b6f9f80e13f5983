import { getCurrentWindow } from '../bridge/window.js';
import { invoke } from '../bridge/core.js';
import { listen } from '../bridge/event.js';

const petWindow = getCurrentWindow();
listen('layout-changed', () => {});
petWindow.scaleFactor().catch(() => {});
invoke('show_pet').catch(() => {});
