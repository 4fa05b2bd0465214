/** Provider API origins, injected at build time from config/origins*.json. */
declare const __TORVANE_ORIGINS__: Record<"vercel" | "render" | "resend" | "koyeb" | "github", string>;

interface TorvaneHost {
  invoke(cmd: string, args?: Record<string, unknown>): Promise<unknown>;
  /** A channel the host sends messages to, in order, while a call runs; passed as an argument. */
  readonly Channel?: new (onmessage?: (message: unknown) => void, onclose?: () => void) => object;
}

interface Window {
  readonly __TORVANE__?: TorvaneHost;
}

interface Window {
  /** The open canvas's auto-layout, for the workflow settings' "apply now" button. */
  __applyAutoLayout?: () => void;
}
