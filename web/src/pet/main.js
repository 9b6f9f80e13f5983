// The pet page script. Importing the modules only defines them; the steps of
// the module load run here, in their order, and end with the start. The stage
// is imported first so that it is fully evaluated before the test commands,
// which bind its state while they load.
import './stage/display.js';
import { armBalanceTimers } from './narration/balance.js';
import {
  attachMenuCloseHandlers,
  attachPointerHandlers,
  attachViewportHandler,
  requestStartScaleFactor,
} from './stage/placement.js';
import { startPet, subscribeControlEvents, subscribeLayoutEvents } from './stage/start.js';
import { runTestCommand } from './stage/test-commands.js';

requestStartScaleFactor();
armBalanceTimers();
attachPointerHandlers();
subscribeLayoutEvents();
attachMenuCloseHandlers();
attachViewportHandler();
subscribeControlEvents(runTestCommand);
startPet();
