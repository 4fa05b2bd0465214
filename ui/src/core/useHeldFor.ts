import { useEffect, useState } from "react";

/** How long a fetch runs before its Refresh icon starts to turn. */
export const SPINNER_DELAY_MS = 300;

/**
 * True once `on` has held for `delayMs`, false as soon as it drops. A spinner driven by it does
 * not flash for a fetch that answers at once, and a poll that answers quickly draws nothing.
 */
export function useHeldFor(on: boolean, delayMs: number): boolean {
  const [held, setHeld] = useState(false);
  useEffect(() => {
    if (!on) {
      setHeld(false);
      return;
    }
    const timer = setTimeout(() => setHeld(true), delayMs);
    return () => clearTimeout(timer);
  }, [on, delayMs]);
  return on && held;
}
