// Her sounds through a real sound server (PulseAudio with a null sink, its
// monitor recorded): a success announcement is heard, and when the server is
// killed during a sound and started again, the next one is heard again. While
// the server is gone she goes on answering, speaking, opening her menu and
// following a drag.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { usePetFixture } from './fixture.mjs';
import { soundServerAvailable, startSoundServer } from './sound-server.mjs';
import { dragPointer, run, waitFor, windowInfo } from './lib.mjs';

const kit = usePetFixture({ display: { width: 1920, height: 1080 } });
const available = soundServerAvailable();
let server;

before(async () => {
  if (available) server = await startSoundServer();
});

after(async () => {
  await server?.stop();
});

// A success as a new announcement (the test command "reset" ends the one
// before), which plays her task-complete sound once.
function announceSuccess(title) {
  kit.host.send({ type: 'debug-test', payload: { cmd: 'reset' } });
  kit.host.send({ type: 'task-complete', title, outcome: 'success' });
}

const heard = (recorder, what) => waitFor(() => recorder.bursts().length > 0, { timeout: 30000, interval: 200, what });
// Her sound has ended: its element has given its stream back.
const silent = (what) => waitFor(() => server.playing() === 0, { timeout: 30000, what });

test('after her sound server is killed during a sound and started again, the next success is heard', { skip: !available && 'no pulseaudio and parec' }, async (t) => {
  await kit.ready;
  const { pet, id } = await kit.launch(t, { env: server.env });

  let recorder = server.record();
  announceSuccess('热身');
  await heard(recorder, 'the first success to be heard');
  await silent('the first sound to end');
  await recorder.stop();
  const first = recorder.bursts();
  assert.equal(first.length, 1, `one sound: ${JSON.stringify(first)}`);

  // The server goes while her task-complete sound plays: killed as soon as
  // the sound is heard. A machine too slow to catch the sound before it
  // ends tries again with the next announcement.
  let killed = null;
  for (let attempt = 1; !killed; attempt++) {
    assert.ok(attempt <= 5, 'the server killed during one of five sounds');
    recorder = server.record({ onSound: () => (killed = server.kill()) });
    announceSuccess(`中断 ${attempt}`);
    let streams = 0;
    await waitFor(
      () => {
        if (killed) return true;
        const now = server.playing();
        const ended = streams > 0 && now === 0;
        streams = Math.max(streams, now);
        return ended;
      },
      { timeout: 30000, interval: 20, what: 'her sound to play' },
    );
    await recorder.stop();
  }
  await killed;

  // Meanwhile she answers, speaks, opens her menu and follows a drag.
  announceSuccess('无声');
  const layout = await kit.host.layoutWhen((l) => /无声/.test(`${l.bubbleText.main} ${l.bubbleText.sub}`), 'her bubble');
  console.log(`without a server: ${JSON.stringify(layout.audio)}`);
  kit.host.send({ type: 'debug-test', payload: { cmd: 'reset' } });
  const before = windowInfo(kit.display, id);
  const centre = {
    x: before.x + Math.round(layout.spriteLeft + layout.spriteW / 2),
    y: before.y + Math.round(layout.spriteTop + layout.spriteH / 2),
  };
  const xdotool = (...args) => run('xdotool', args.map(String), kit.display.env);
  xdotool('mousemove', centre.x, centre.y);
  await kit.host.pointerAt(centre.x, centre.y, { solid: true });
  xdotool('click', 3);
  await kit.host.layoutWhen((l) => l.menuOpen, 'her menu to open');
  // A click on her upper part closes it (the menu covers her lower right).
  xdotool('mousemove', centre.x - 20, centre.y - 30, 'click', 1);
  await kit.host.layoutWhen((l) => !l.menuOpen, 'her menu to close');
  await dragPointer(kit.display, centre, { x: centre.x - 500, y: centre.y - 200 });
  await waitFor(() => windowInfo(kit.display, id).x < before.x - 400, { what: 'her window to follow the drag' });

  await server.start();
  recorder = server.record();
  announceSuccess('恢复');
  await heard(recorder, 'the first success after the restart to be heard');
  await silent('that sound to end');
  await recorder.stop();
  const back = recorder.bursts();
  console.log(`heard: first ${JSON.stringify(first)}, after the restart ${JSON.stringify(back)}`);
  assert.equal(back.length, 1, 'one sound');
  assert.ok(back[0].ms >= 1000, `the whole sound, not a click: ${back[0].ms} ms`);
  assert.equal(pet.exitCode, undefined);
});
