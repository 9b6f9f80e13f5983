// Settings page script: handlers first, so a change made while the settings
// are still being read already works; then the page start.
import { invoke } from '../bridge/core.js';
import { createSettingsPage } from './settings-page.js';

const page = createSettingsPage({ invoke, doc: document, win: window });
page.attachHandlers();
page.initSettingsPage();
