// The fixture of a system test file: a private display, the fake host, and
// the pets its tests start, each on a data home of its own; all of it is
// ended and removed after the test or the file that started it.
import { after, before } from 'node:test';
import { startFakeHost } from './fake-host.mjs';
import { makeDataHome, petWindow, startDisplay, startPet } from './lib.mjs';

// display: startDisplay's options; start: what starts the display instead of
// startDisplay (it is given those options; an error it throws with
// `unavailable` true leaves kit.unavailable saying why, for the file's tests
// to skip); host: false for none; pet: options of a pet that lives as long as
// the file (launch's), started once the rest is up, found then as kit.pet and
// kit.id. kit.dataHome is the file's data home,
// the pets' unless a test gives them another. Node runs the before hooks of
// a file at once: a hook of the file's own awaits kit.ready first.
export function usePetFixture({ display: displayOptions = {}, start = startDisplay, host: withHost = true, pet: filePet } = {}) {
  const kit = { display: null, host: null, pet: null, id: null, dataHome: null, unavailable: null };
  let started;
  kit.ready = new Promise((resolve, reject) => {
    started = { resolve, reject };
  });
  kit.ready.catch(() => {}); // the fixture's own hook reports it

  // A data home removed after test t.
  kit.makeDataHome = (t) => {
    const data = makeDataHome();
    t.after(data.cleanup);
    return data;
  };

  async function startLinked({ dataHome, env, program, args, settle = true, display = kit.display }) {
    const launched = await kit.host.launchPet(display, dataHome, { env, program, args });
    try {
      if (settle) await kit.host.settled();
    } catch (error) {
      await launched.pet.kill();
      throw error;
    }
    return launched;
  }

  // Starts a debug-mode pet linked to the host for test t and ends her after
  // it. Resolves once her window is shown and she is connected, and, unless
  // settle is false, her page has shown her and declared her solid area:
  // { pet, id, dataHome }. Without a dataHome she gets one of her own, removed
  // after the test.
  kit.launch = async (t, { dataHome, ...options } = {}) => {
    const data = dataHome ?? makeDataHome();
    let launched;
    t.after(async () => {
      await launched?.pet.kill();
      if (!dataHome) data.cleanup();
    });
    launched = await startLinked({ dataHome: data, ...options });
    return { ...launched, dataHome: data };
  };

  // Starts a pet linked to no host, as a user starts her, for test t, and
  // ends her after it; resolves with the pet and, unless shown is false, the
  // id of her shown window.
  kit.start = async (t, { dataHome, env, program, args, display = kit.display, shown = true } = {}) => {
    const data = dataHome ?? makeDataHome();
    const pet = startPet(display, { dataHome: data.dir, env, program, args });
    t.after(async () => {
      await pet.kill();
      if (!dataHome) data.cleanup();
    });
    const id = shown ? await petWindow(display) : null;
    return { pet, id, dataHome: data };
  };

  before(async () => {
    try {
      try {
        kit.display = await start(displayOptions);
      } catch (error) {
        if (!error.unavailable) throw error;
        kit.unavailable = error.message;
        started.resolve(kit);
        return;
      }
      if (withHost) kit.host = await startFakeHost();
      kit.dataHome = makeDataHome();
      if (filePet) Object.assign(kit, await startLinked({ dataHome: kit.dataHome, ...filePet }));
      started.resolve(kit);
    } catch (error) {
      started.reject(error);
      throw error;
    }
  });

  after(async () => {
    await kit.pet?.kill();
    await kit.host?.close();
    await kit.display?.stop();
    kit.dataHome?.cleanup();
  });

  return kit;
}
