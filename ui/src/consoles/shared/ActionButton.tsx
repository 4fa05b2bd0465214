import { LoaderCircle, type LucideIcon } from "lucide-react";
import { useRef, useState, type MouseEvent } from "react";
import { nextActionPhase, type ActionEvent, type ActionPhase } from "./actionButtonState";

export type ActionVariant = "primary" | "danger" | "warning" | "ghost";

export interface ActionButtonProps {
  /** Absent for icon-only buttons; `title` then names the button. */
  label?: string;
  icon: LucideIcon;
  run: () => Promise<unknown>;
  variant?: ActionVariant;
  confirm?: boolean;
  disabled?: boolean;
  title?: string;
}

export const CONFIRM_LABEL = "Confirm?";

/**
 * A button that runs one provider write. Its failure stays inside it: the query refresh that
 * follows a write is what tells the user the outcome, so nothing is shown or thrown here.
 */
export function ActionButton({ label, icon: Icon, run, variant = "ghost", confirm = false, disabled = false, title }: ActionButtonProps) {
  const [phase, setPhase] = useState<ActionPhase>("idle");
  const phaseRef = useRef(phase);

  const step = (event: ActionEvent) => {
    const next = nextActionPhase(phaseRef.current, event, confirm);
    phaseRef.current = next.phase;
    setPhase(next.phase);
    if (next.run) {
      run()
        .catch(() => undefined)
        .finally(() => step("settle"));
    }
  };

  const press = (event: MouseEvent) => {
    // Buttons sit on clickable rows; a press here must not open or close the row too.
    event.stopPropagation();
    step("press");
  };

  const running = phase === "running";
  const text = phase === "armed" ? CONFIRM_LABEL : label;
  return (
    <button
      type="button"
      className={`action-button action-button--${variant}${phase === "armed" ? " action-button--armed" : ""}`}
      disabled={disabled || running}
      aria-busy={running}
      aria-label={text ? undefined : title}
      title={title}
      onClick={press}
      onBlur={() => step("blur")}
    >
      {running ? <LoaderCircle size={13} className="spin" aria-hidden="true" /> : <Icon size={13} aria-hidden="true" />}
      {text && <span>{text}</span>}
    </button>
  );
}
