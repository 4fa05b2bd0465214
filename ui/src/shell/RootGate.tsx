import { MotionConfig } from "../core/motion";
import { useEffect, useLayoutEffect, useState } from "react";
import { useAppStore } from "../core/appStore";
import { AppShell } from "./AppShell";
import { Onboarding } from "./onboarding/Onboarding";
import type { GateStartup } from "./rootGate";
import { markLive } from "./shellSnapshot";

export function LoadingScreen() {
  return (
    <div className="loading-screen" role="status" aria-label="Cargando">
      <div className="loading-screen__spinner spin" />
    </div>
  );
}

/**
 * Spinner until the flag and the tokens are in, then the shell for a known user, else the
 * onboarding. A start-up that ended before the first draw shows no spinner at all.
 */
export function RootGate({ startup }: { startup: GateStartup }) {
  const [loading, setLoading] = useState(() => !startup.ended());
  const user = useAppStore((state) => state.user);
  // React's first commit has replaced the stored snapshot: the root is live from here on.
  useLayoutEffect(() => markLive(document), []);

  useEffect(() => {
    let live = true;
    void startup.done.then(() => {
      if (live) setLoading(false);
    });
    return () => {
      live = false;
    };
  }, [startup]);

  // Motion leaves out movement for users whose system asks for reduced motion.
  return (
    <MotionConfig reducedMotion="user">
      {loading ? <LoadingScreen /> : user ? <AppShell /> : <Onboarding initialSlide={0} />}
    </MotionConfig>
  );
}
