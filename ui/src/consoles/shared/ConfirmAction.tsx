import { LoaderCircle, type LucideIcon } from "lucide-react";
import { useState, type MouseEvent } from "react";
import type { PanelProvider } from "../../providers/failureText";
import type { ActionVariant } from "./ActionButton";
import { ConsoleModal } from "./ConsoleModal";
import { refusalOf } from "./refusalText";

interface ConfirmActionProps {
  provider: PanelProvider;
  label: string;
  icon: LucideIcon;
  variant?: ActionVariant;
  /** The dialog's title and what it says will happen. */
  title: string;
  description: string;
  /** The write; it completes once the lists it changes were read again. */
  run: () => Promise<unknown>;
}

/**
 * A write that asks first, in a dialog: confirmed, it runs there; refused, the dialog stays open
 * with what the provider said; done, the dialog closes over the list already read again.
 */
export function ConfirmAction({ provider, label, icon: Icon, variant = "ghost", title, description, run }: ConfirmActionProps) {
  const [open, setOpen] = useState(false);
  const [running, setRunning] = useState(false);
  const [refusal, setRefusal] = useState<string | null>(null);

  const openDialog = (event: MouseEvent) => {
    // Buttons sit on clickable rows; a press here must not open or close the row too.
    event.stopPropagation();
    setRefusal(null);
    setOpen(true);
  };
  const close = () => !running && setOpen(false);
  const confirm = async () => {
    setRunning(true);
    setRefusal(null);
    try {
      await run();
      setOpen(false);
    } catch (error) {
      setRefusal(refusalOf(provider, error));
    } finally {
      setRunning(false);
    }
  };

  return (
    <>
      <button type="button" className={`action-button action-button--${variant}`} onClick={openDialog}>
        <Icon size={13} aria-hidden="true" />
        <span>{label}</span>
      </button>
      <ConsoleModal open={open} title={title} onClose={close}>
        <p className="confirm-action__text">{description}</p>
        {refusal !== null && (
          <p className="confirm-action__refusal" role="alert">
            {refusal}
          </p>
        )}
        <div className="confirm-action__buttons">
          <button type="button" className="console-button" disabled={running} onClick={close}>
            Cancelar
          </button>
          <button type="button" className={`action-button action-button--${variant}`} disabled={running} aria-busy={running} onClick={() => void confirm()}>
            {running ? <LoaderCircle size={13} className="spin" aria-hidden="true" /> : <Icon size={13} aria-hidden="true" />}
            <span>Confirmar</span>
          </button>
        </div>
      </ConsoleModal>
    </>
  );
}
