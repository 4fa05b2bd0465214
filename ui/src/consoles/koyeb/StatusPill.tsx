import type { CSSProperties } from "react";
import type { KoyebDeployment, KoyebState } from "../../providers/koyeb/client";
import { deploymentTagLook, serviceLook, type StatusLook } from "./koyeb";

const styleOf = (look: StatusLook): CSSProperties => ({ color: look.color, background: look.background, borderColor: look.border });

/** A service's state as a pill with a dot; states that need watching keep the dot pulsing. */
export function StatusPill({ state }: { state: KoyebState }) {
  const look = serviceLook(state);
  return (
    <span className="koyeb-pill" style={styleOf(look)} data-state={state}>
      <span className={`koyeb-pill__dot${look.pulses ? " koyeb-pill__dot--pulse" : ""}`} style={{ background: look.color }} />
      {look.label}
    </span>
  );
}

/** The small tag of a deployment in a service's history. */
export function DeploymentTag({ deployment }: { deployment: Pick<KoyebDeployment, "state" | "status"> }) {
  const look = deploymentTagLook(deployment);
  return (
    <span className="koyeb-tag" style={styleOf(look)}>
      {look.label}
    </span>
  );
}
