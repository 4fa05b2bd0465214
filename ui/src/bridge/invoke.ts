/**
 * Calls a host command. Every rejection arrives as one plain text, whatever the host or the
 * transport produced, so callers can show or match it directly.
 */
export async function invoke<T = unknown>(cmd: string, args: Record<string, unknown> = {}): Promise<T> {
  const host = window.__TORVANE__;
  if (!host) throw "Torvane host bridge is not available";
  try {
    return (await host.invoke(cmd, args)) as T;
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
