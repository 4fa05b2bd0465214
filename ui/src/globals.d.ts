/** Provider API origins, injected at build time from config/origins*.json. */
declare const __TORVANE_ORIGINS__: Record<"vercel" | "render" | "resend" | "koyeb" | "github", string>;

interface TorvaneHost {
  invoke(cmd: string, args?: Record<string, unknown>): Promise<unknown>;
}

interface Window {
  readonly __TORVANE__?: TorvaneHost;
}
