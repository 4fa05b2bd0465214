import { AnimatePresence, motion } from "../../core/motion";
import { useEffect, useRef, type ReactNode } from "react";
import { createPortal } from "react-dom";
import { keepTabInside } from "../../core/focusTrap";

interface ConsoleModalProps {
  open: boolean;
  title: string;
  onClose: () => void;
  children: ReactNode;
}

/** The consoles' dialog card; focus moves into it on open and back where it was on close. */
export function ConsoleModal({ open, title, onClose, children }: ConsoleModalProps) {
  const cardRef = useRef<HTMLDivElement>(null);

  useEffect(() => {
    if (!open) return;
    const before = document.activeElement as HTMLElement | null;
    const card = cardRef.current;
    (card?.querySelector<HTMLElement>("input, select, textarea") ?? card?.querySelector<HTMLElement>("button"))?.focus();
    return () => before?.focus?.();
  }, [open]);

  return createPortal(
    <AnimatePresence>
      {open && (
        <motion.div
          key="overlay"
          className="console-modal"
          initial={{ opacity: 0 }}
          animate={{ opacity: 1 }}
          exit={{ opacity: 0 }}
          transition={{ duration: 0.15 }}
          onClick={onClose}
          onKeyDown={(event) => event.key === "Escape" && onClose()}
        >
          <motion.div
            ref={cardRef}
            className="console-modal__card"
            role="dialog"
            aria-modal="true"
            aria-label={title}
            initial={{ opacity: 0, scale: 0.95, y: 10 }}
            animate={{ opacity: 1, scale: 1, y: 0 }}
            exit={{ opacity: 0, scale: 0.95, y: 10 }}
            transition={{ duration: 0.15 }}
            onClick={(event) => event.stopPropagation()}
            onKeyDown={keepTabInside}
          >
            <div className="console-modal__head">
              <h2 className="console-modal__title">{title}</h2>
              <button type="button" className="console-modal__close" aria-label="Close" onClick={onClose}>
                ✕
              </button>
            </div>
            {children}
          </motion.div>
        </motion.div>
      )}
    </AnimatePresence>,
    document.body,
  );
}
