import { CircleAlert, RefreshCw } from "lucide-react";
import { motion } from "../../core/motion";
import { relativeTimeEs } from "../../core/timeTexts";
import { errorPanelMessage, errorPanelTitle, type PanelProvider } from "../../providers/failureText";

interface ProviderErrorPanelProps {
  provider: PanelProvider;
  error: unknown;
  onRetry: () => unknown;
}

/** What a view shows where a provider query failed and nothing was loaded before, with a way to try again. */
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

interface StaleDataNoticeProps extends ProviderErrorPanelProps {
  /** When the data still on screen was last fetched, epoch ms. */
  updatedAt: number;
}

/** Above data that a later refresh failed to renew: why, since when the data stands, and a retry. */
export function StaleDataNotice({ provider, error, onRetry, updatedAt }: StaleDataNoticeProps) {
  return (
    <div className="stale-notice" role="alert" data-provider={provider}>
      <CircleAlert size={16} className="stale-notice__icon" aria-hidden="true" />
      <p className="stale-notice__text">
        <span className="stale-notice__title">{errorPanelTitle(provider)}.</span> {errorPanelMessage(provider, error)}{" "}
        <span className="stale-notice__age">Datos de {relativeTimeEs(updatedAt)}.</span>
      </p>
      <button type="button" className="console-button" onClick={() => void onRetry()}>
        <RefreshCw size={13} aria-hidden="true" /> Reintentar
      </button>
    </div>
  );
}
