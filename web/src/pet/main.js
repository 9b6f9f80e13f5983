// The pet page script. Importing the modules only defines them; the steps of
// the module load run here, in their order, and end with the start.
import { armBalanceTimers } from './narration/balance.js';
import {
  attachMenuCloseHandlers,
  attachPointerHandlers,
  requestStartScaleFactor,
} from './stage/placement.js';
import { startPet, subscribeControlEvents, subscribeLayoutEvents } from './stage/start.js';

requestStartScaleFactor();
armBalanceTimers();
attachPointerHandlers();
subscribeLayoutEvents();
attachMenuCloseHandlers();
subscribeControlEvents();
startPet();
