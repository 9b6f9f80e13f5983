// Pet page script: the modules in load order. Importing them runs their
// module-load steps (handles, handlers, subscriptions), then the start runs.
import { startPet } from './stage/start.js';

startPet();
