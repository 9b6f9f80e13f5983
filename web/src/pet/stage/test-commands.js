// Test commands from the test panel ("pet-test") and the debug channel
// ("debug-test"), bound to the page's own operations.
import { invoke } from '../../bridge/core.js';
import { announceTask, clearAnnouncement } from '../narration/announce.js';
import { clearAlerts } from '../narration/balance.js';
import { layoutBubble } from '../narration/bubble.js';
import { handleProgress, sayLine, setWorking } from '../narration/working.js';
import { render, stageFlags } from './display.js';
import { dockToEdge, positionKey, restorePosition, storageRemove } from './placement.js';
import { motionLibrary, playMotion, showStill } from './player.js';
import { createTestCommandRunner } from './test-command-runner.js';

export const runTestCommand = createTestCommandRunner({
  findMotion: (id) => motionLibrary.byId.get(id),
  playMotion,
  showStill,
  render,
  stageFlags,
  dockToEdge,
  restorePosition,
  forgetPosition: () => storageRemove(positionKey),
  layoutBubble,
  announceTask,
  setWorking,
  handleProgress,
  sayLine,
  clearAnnouncement,
  clearAlerts,
  openTest: () => invoke('open_test'),
});
