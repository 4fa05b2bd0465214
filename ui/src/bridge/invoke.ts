import type { CommandAnswer, CommandArgs, CommandName } from "./contract.generated";

export type { CommandAnswer, CommandArgs, CommandEvent, CommandName, HostChannel } from "./contract.generated";

/** A command's arguments as a parameter list: optional when the command takes none it requires. */
export type ArgsParameter<C extends CommandName> =
  Record<string, never> extends CommandArgs<C> ? [args?: CommandArgs<C>] : [args: CommandArgs<C>];

/**
 * Calls a host command. The names, arguments and answers are those of the bridge contract
 * (config/bridge-contract.json), so a call the host would refuse for its shape does not compile.
 * Every rejection arrives as one plain text, whatever the host or the transport produced, so
 * callers can show or match it directly.
 */
export async function invoke<C extends CommandName>(cmd: C, ...[args]: ArgsParameter<C>): Promise<CommandAnswer<C>> {
  const host = window.__TORVANE__;
  if (!host) throw "Torvane host bridge is not available";
  try {
    return (await host.invoke(cmd, args ?? {})) as CommandAnswer<C>;
  } catch (error) {
    throw errorText(error);
  }
}

export function errorText(error: unknown): string {
  if (typeof error === "string") return error;
  if (error instanceof Error) return error.message;
  try {
    return JSON.stringify(error);
  } catch {
    return String(error);
  }
}
