// Her X server going away under her: she ends with status 1 and says so in
// one line on standard error, whichever of her connections notices first.
// side by side: its own display and data home; it waits 30 s for her exit.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { makeDataHome, petWindow, startDisplay, startPet } from './lib.mjs';

test('the X server ending under her ends her with status 1 and one line saying the display connection was lost', async (t) => {
  const display = await startDisplay();
  t.after(() => display.stop());
  const data = makeDataHome();
  t.after(data.cleanup);
  const pet = startPet(display, { dataHome: data.dir });
  t.after(async () => {
    await pet.kill();
    // Her web engine's processes, left in her process group once she ended.
    try {
      process.kill(-pet.child.pid, 'SIGKILL');
    } catch {
      // Gone already.
    }
  });
  await petWindow(display);
  const before = pet.stderr.length;
  await display.stop();
  assert.equal(await pet.waitExit(30000), 1, pet.stderr);
  // Her web engine's processes may still be starting, with warnings of
  // their own about the session bus or sound; what is said of the display
  // is hers alone.
  const said = pet.stderr
    .slice(before)
    .split('\n')
    .filter((line) => /display|X server|XIO|IO error/i.test(line));
  assert.deepEqual(said, [`the connection to the display "${display.display}" was lost; the program ends`]);
});
