// The bridge's calls over the contract's types (build/web-types/contract.d.ts,
// written from contracts/bridge.json): a command's name gives its arguments
// and its answer.

interface Monitor {
  name: string | null;
  position: { x: number; y: number };
  size: { width: number; height: number };
  workArea: { position: { x: number; y: number }; size: { width: number; height: number } };
  scaleFactor: number;
}

type CommandName = keyof BridgeCommands;
type CommandArgs<C extends CommandName> = BridgeCommands[C]['args'];
type CommandResult<C extends CommandName> = BridgeCommands[C]['result'];

// A command without arguments may leave them out.
type Invoke = <C extends CommandName>(
  cmd: C,
  ...args: {} extends CommandArgs<C> ? [args?: CommandArgs<C>] : [args: CommandArgs<C>]
) => Promise<CommandResult<C>>;

type EventName = keyof BridgeEvents;
type BridgeEvent<E extends EventName> = { event: E; payload: BridgeEvents[E] };
// Resolves with a function that stops listening.
type Listen = <E extends EventName>(event: E, handler: (event: BridgeEvent<E>) => void) => Promise<() => Promise<void>>;

type HostMessageType = keyof HostMessages;
