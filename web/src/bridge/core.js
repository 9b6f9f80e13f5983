// Command call to the native side. Resolves with the command's JSON answer,
// rejects with the plain error string.

function transport() {
  const handler = globalThis.webkit?.messageHandlers?.vrek;
  if (!handler) throw new Error('native bridge unavailable');
  return handler;
}

/** @type {Invoke} */
export async function invoke(cmd, args = {}) {
  let reply;
  try {
    reply = await transport().postMessage(JSON.stringify({ cmd, args }));
  } catch (err) {
    throw String(err?.message ?? err);
  }
  const answer = typeof reply === 'string' ? JSON.parse(reply) : reply;
  if (answer && answer.ok === true) return answer.value ?? null;
  throw String(answer?.error ?? 'invalid bridge reply');
}
