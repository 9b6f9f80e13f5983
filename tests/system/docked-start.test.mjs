// A start docked at a screen edge: she begins with her lean clip, before any
// still is set, and a press on her sprite at once after her link to the host
// is up is hers all the same: a drag moves her, a right click opens her menu,
// a double click asks the host for the balance.
import assert from 'node:assert/strict';
import { cpSync, readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { before, test } from 'node:test';
import { usePetFixture } from './fixture.mjs';
import { dragPointer, run, screenshot, settledWindow, waitFor, windowInfo } from './lib.mjs';

// Layout on a 1920 × 1080 monitor at scale 1 with the default settings.
const SPRITE = { width: 110, height: 146 };
const WINDOW = { width: 216, height: 326 };
const BAND = (WINDOW.width - SPRITE.width) / 2;

const kit = usePetFixture({ display: { width: 1920, height: 1080 } });

const xdotool = (...args) => run('xdotool', args.map(String), kit.display.env);

function spriteCentre(win) {
  return { x: Math.round(win.x + win.width / 2), y: Math.round(win.y + win.height - SPRITE.height / 2) };
}

// Whether a file under dir holds the text.
function stored(dir, text) {
  const bytes = Buffer.from(text);
  return readdirSync(dir, { recursive: true, withFileTypes: true }).some(
    (entry) => entry.isFile() && readFileSync(join(entry.parentPath, entry.name)).includes(bytes),
  );
}

// The file's data home holds her docked at the left edge: docked once by a
// drag, and ended once her page has kept the side and the position.
before(async () => {
  await kit.ready;
  const { pet, id } = await kit.host.launchPet(kit.display, kit.dataHome);
  try {
    await kit.host.settled();
    // Let go near the left edge, as a user docks her.
    await dragPointer(kit.display, spriteCentre(windowInfo(kit.display, id)), { x: SPRITE.width / 2 + 15, y: 500 });
    await settledWindow(kit.display, id, { accept: (g) => g.x === -BAND, what: `docking at x ${-BAND}` });
    await kit.host.layoutWhen((l) => l.edge === 'left', 'docked left');
    // The page keeps them in her web engine's storage, written a moment
    // after they change.
    await waitFor(() => ['mochito-edge-v1', 'mochito-position-v2'].every((key) => stored(kit.dataHome.dir, key)), {
      timeout: 30000,
      what: 'her docked side and position kept',
    });
  } finally {
    await pet.kill('SIGTERM');
  }
});

// A start of her own from the docked data home, and her window once her page
// has declared her solid area, still in her lean.
async function dockedStart(t) {
  const data = kit.makeDataHome(t);
  cpSync(kit.dataHome.dir, data.dir, { recursive: true });
  const { id } = await kit.launch(t, { dataHome: data });
  const layout = await kit.host.layout();
  assert.equal(layout.shown, 'edge:left', 'a docked start');
  return { id, layout, win: windowInfo(kit.display, id) };
}

const cases = [
  {
    name: 'a drag moves her',
    async act({ win }) {
      const from = spriteCentre(win);
      const to = { x: from.x + 600, y: from.y - 300 };
      await dragPointer(kit.display, from, to, { steps: 30 });
      return { x: win.x + to.x - from.x, y: win.y + to.y - from.y };
    },
    async observe({ id }, want) {
      await settledWindow(kit.display, id, {
        accept: (g) => Math.abs(g.x - want.x) <= 2 && Math.abs(g.y - want.y) <= 2,
        what: `her window at (${want.x}, ${want.y})`,
      });
    },
  },
  {
    name: 'a right click opens her menu',
    act({ win }) {
      const at = spriteCentre(win);
      xdotool('mousemove', at.x, at.y, 'click', 3);
    },
    observe: () => kit.host.layoutWhen((l) => l.menuOpen, 'her menu open'),
  },
  {
    name: 'a double click asks the host for the balance',
    act({ win }) {
      const at = spriteCentre(win);
      const sentBefore = kit.host.messages.length;
      xdotool('mousemove', at.x, at.y, 'click', '--repeat', 2, '--delay', 80, 1);
      return sentBefore;
    },
    observe: (_, sentBefore) =>
      waitFor(
        () =>
          kit.host.messages
            .slice(sentBefore)
            .some(({ message }) => message.type === 'balance' && message.auto !== true),
        { what: 'a balance query' },
      ),
  },
];

for (const { name, act, observe } of cases) {
  test(`started docked at an edge and pressed at once, ${name}`, async (t) => {
    const start = await dockedStart(t);
    const during = await act(start);
    const pressed = start.layout;
    await observe(start, during).catch((error) => {
      screenshot(kit.display, `docked-start-${name.replaceAll(' ', '-')}`);
      throw error;
    });
    assert.deepEqual([pressed.action, pressed.still], ['edge-lean', ''], 'pressed during her lean, before any still');
  });
}
