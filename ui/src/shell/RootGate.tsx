import { useQueryClient } from "@tanstack/react-query";
import { MotionConfig } from "motion/react";
import { useEffect, useState } from "react";
import { useAppStore } from "../core/appStore";
import { useCacheRestored } from "../providers/queryClient";
import { AppShell } from "./AppShell";
import { Onboarding } from "./onboarding/Onboarding";
import { runGateStartup } from "./rootGate";

export function LoadingScreen() {
  return (
    <div className="loading-screen" role="status" aria-label="Cargando">
      <div className="loading-screen__spinner" />
    </div>
  );
}

/** Spinner until the flag and the tokens are in, then the shell for a known user, else the onboarding. */
export function RootGate() {
  const [loading, setLoading] = useState(true);
  const user = useAppStore((state) => state.user);
  const client = useQueryClient();
  const restored = useCacheRestored();

  useEffect(() => {
    let live = true;
    void runGateStartup({ client, restored }).finally(() => {
      if (live) setLoading(false);
    });
    return () => {
      live = false;
    };
  }, [client, restored]);

  // Motion leaves out movement for users whose system asks for reduced motion.
  return (
    <MotionConfig reducedMotion="user">
      {loading ? <LoadingScreen /> : user ? <AppShell /> : <Onboarding initialSlide={0} />}
    </MotionConfig>
  );
}
