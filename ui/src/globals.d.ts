/** Provider API origins, injected at build time from config/origins*.json. */
declare const __TORVANE_ORIGINS__: Record<"vercel" | "render" | "resend" | "koyeb" | "github", string>;
/** The program's version (the CMake project's), injected at build time. */
declare const __TORVANE_VERSION__: string;

interface TorvaneHost {
  invoke(cmd: string, args?: Record<string, unknown>): Promise<unknown>;
  /** A channel the host sends messages to, in order, while a call runs; passed as an argument. */
  readonly Channel?: new (onmessage?: (message: unknown) => void, onclose?: () => void) => object;
}

interface Window {
  readonly __TORVANE__?: TorvaneHost;
  /** Optional services of the host's build; the host sets it before the document runs. */
  readonly __TORVANE_FEATURES__?: { readonly updater: boolean };
}

interface Window {
  /** The open canvas's auto-layout, for the workflow settings' "apply now" button. */
  __applyAutoLayout?: () => void;
}
