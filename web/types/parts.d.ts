// The page's parts as the factories make them, for the factories' parameter
// types: each is what its factory returns, so a part's type follows its code.

type FaultReport = ReturnType<typeof import('../src/shared/fault-report.js').createFaultReport>;
type Timers = Pick<typeof globalThis, 'setTimeout' | 'clearTimeout' | 'setInterval' | 'clearInterval'>;
type FetchImpl = (path: string) => Promise<Response>;
type RequestFrame = (fn: FrameRequestCallback) => number;

type PageState = import('../src/pet/page-state.js').PageState;
type PetElements = ReturnType<typeof import('../src/pet/stage/elements.js').findPetElements>;
type PetWindow = ReturnType<typeof import('../src/bridge/window.js').getCurrentWindow>;
type PetStorage = ReturnType<typeof import('../src/pet/stage/storage.js').createStorage>;
type MakeSocket = ReturnType<typeof import('../src/pet/host/sockets.js').createSocketMaker>;
type PetMediaSource = ReturnType<typeof import('../src/pet/stage/media-source.js').createMediaSource>;
type Player = ReturnType<typeof import('../src/pet/stage/player.js').createPlayer>;
type Bubble = ReturnType<typeof import('../src/pet/narration/bubble.js').createBubble>;
type Lines = ReturnType<typeof import('../src/pet/narration/lines.js').createLines>;
type Sounds = ReturnType<typeof import('../src/pet/narration/sounds.js').createSounds>;
type Trace = ReturnType<typeof import('../src/pet/stage/trace.js').createTrace>;
type Display = ReturnType<typeof import('../src/pet/stage/display.js').createDisplay>;
type HostLink = ReturnType<typeof import('../src/pet/host/connections.js').createHostLink>;
type Balance = ReturnType<typeof import('../src/pet/narration/balance.js').createBalance>;
type Announce = ReturnType<typeof import('../src/pet/narration/announce.js').createAnnounce>;
type CompletionPacing = ReturnType<typeof import('../src/pet/narration/completion-pacing.js').createCompletionPacing>;
type Working = ReturnType<typeof import('../src/pet/narration/working.js').createWorking>;
type ShownAreas = ReturnType<typeof import('../src/pet/stage/shown-areas.js').createShownAreas>;
type Menu = ReturnType<typeof import('../src/pet/stage/menu.js').createMenu>;
type Placement = ReturnType<typeof import('../src/pet/stage/placement.js').createPlacement>;
type Start = ReturnType<typeof import('../src/pet/stage/start.js').createStart>;
type DebugChannel = ReturnType<typeof import('../src/pet/host/debug.js').createDebugChannel>;
type RunTestCommand = ReturnType<typeof import('../src/pet/stage/test-command-runner.js').createTestCommandRunner>;

// What the narration asks of the stage.
interface Stage {
  render: Display['render'];
  playMotion: Player['playMotion'];
  showStill: Player['showStill'];
}

// What a bubble says (pet/narration/bubble-text.js): her own words as
// strings, texts from outside marked as such, or a list of both.
interface OutsideText {
  outside: string;
}
type BubbleText = string | OutsideText | null | undefined | BubbleText[];

// A page's own document: the elements its code asks for are in its markup.
type PageDocument = Omit<Document, 'getElementById' | 'querySelectorAll'> & {
  getElementById(id: string): any;
  querySelectorAll(selectors: string): Iterable<any>;
};
