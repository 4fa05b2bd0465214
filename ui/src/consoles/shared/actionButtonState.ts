/** Where an action button stands: waiting, armed for a confirming second press, or running. */
export type ActionPhase = "idle" | "armed" | "running";

export type ActionEvent = "press" | "blur" | "settle";

export interface ActionStep {
  phase: ActionPhase;
  /** The press that starts the operation. */
  run: boolean;
}

/**
 * One transition. A confirming button needs two presses; losing focus in between forgets the
 * first. While running, presses and blurs change nothing, so the operation never runs twice.
 */
export function nextActionPhase(phase: ActionPhase, event: ActionEvent, confirm: boolean): ActionStep {
  switch (event) {
    case "press":
      if (phase === "running") return { phase, run: false };
      if (phase === "idle" && confirm) return { phase: "armed", run: false };
      return { phase: "running", run: true };
    case "blur":
      return { phase: phase === "armed" ? "idle" : phase, run: false };
    case "settle":
      return { phase: phase === "running" ? "idle" : phase, run: false };
  }
}
