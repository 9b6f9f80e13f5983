// Native event subscription. The program's web-process extension delivers an
// event by calling __vrekEvents.dispatch(name, payload) in every page that
// listens to it.
import { invoke } from './core.js';

const handlersByEvent = new Map();

function dispatch(name, payload) {
  const handlers = handlersByEvent.get(name);
  if (!handlers) return;
  for (const handler of [...handlers.values()]) {
    try {
      handler({ event: name, payload });
    } catch (err) {
      console.error(err);
    }
  }
}

globalThis.__vrekEvents = { dispatch };

/** @type {Listen} */
export async function listen(event, handler) {
  const id = await invoke('plugin:event|listen', { event });
  let handlers = handlersByEvent.get(event);
  if (!handlers) {
    handlers = new Map();
    handlersByEvent.set(event, handlers);
  }
  handlers.set(id, handler);
  return () => unlisten(event, id);
}

async function unlisten(event, id) {
  handlersByEvent.get(event)?.delete(id);
  await invoke('plugin:event|unlisten', { event, id });
}
