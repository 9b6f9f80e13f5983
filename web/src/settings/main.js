import { invoke } from '../bridge/core.js';
invoke('get_settings').catch(() => {});
