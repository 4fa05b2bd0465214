import { CircleAlert, RefreshCw } from "lucide-react";
import { motion } from "motion/react";
import { errorPanelMessage, errorPanelTitle, type PanelProvider } from "./errorMessage";

interface ProviderErrorPanelProps {
  provider: PanelProvider;
  error: unknown;
  onRetry: () => unknown;
}

/** What a console shows where a provider query failed, with a way to try again. */
export function ProviderErrorPanel({ provider, error, onRetry }: ProviderErrorPanelProps) {
  return (
    <motion.div
      className="error-panel"
      role="alert"
      data-provider={provider}
      initial={{ opacity: 0, y: 8 }}
      animate={{ opacity: 1, y: 0 }}
    >
      <CircleAlert size={32} className="error-panel__icon" aria-hidden="true" />
      <p className="error-panel__title">{errorPanelTitle(provider)}</p>
      <p className="error-panel__message">{errorPanelMessage(provider, error)}</p>
      <button type="button" className="console-button" onClick={() => void onRetry()}>
        <RefreshCw size={13} aria-hidden="true" /> Reintentar
      </button>
    </motion.div>
  );
}
