import { motion } from "../../core/motion";
import type { CSSProperties, ReactNode } from "react";
import { PROVIDER_BY_ID, type ProviderId } from "../../core/providers";
import { ProviderLogo } from "../../core/ProviderLogo";
import { accountCountText } from "../../core/accounts";
import type { CardTexts, SummaryStatus } from "../../providers/dashboard";
import { useAccountTokens } from "../../providers/queries/shared";

const STATUS_COLORS: Record<SummaryStatus, string> = {
  ok: "var(--ok)",
  warn: "var(--warn-soft)",
  error: "var(--error)",
  idle: "var(--neutral)",
};

interface StatusCardProps {
  provider: ProviderId;
  accent: string;
  status: SummaryStatus;
  loading: boolean;
  /** The line may be a clock text that redraws itself. */
  texts: Omit<CardTexts, "line"> & { line: ReactNode };
  corner?: ReactNode;
  picture?: ReactNode;
  onOpen: () => void;
}

export function StatusCard({ provider, accent, status, loading, texts, corner, picture, onOpen }: StatusCardProps) {
  const color = loading ? "var(--text-faint)" : STATUS_COLORS[status];
  const ringing = !loading && (status === "error" || status === "idle");
  // The card sums every account of the provider; it says how many once there is more than one.
  const accounts = accountCountText(useAccountTokens(provider).length);
  return (
    <motion.button
      type="button"
      className={`status-card${texts.inError ? " status-card--error" : ""}`}
      data-provider={provider}
      style={{ "--card-accent": accent } as CSSProperties}
      whileHover={{ y: -2 }}
      onClick={onOpen}
    >
      <div className="status-card__top">
        <ProviderLogo provider={provider} size={44} />
        <div className="status-card__who">
          <span className="status-card__name">
            {PROVIDER_BY_ID[provider].label}
            {accounts && <span className="status-card__accounts">{accounts}</span>}
          </span>
          <span className="status-card__status" style={{ color }}>
            <span className="status-card__dot" style={{ background: color, boxShadow: `0 0 8px ${color}` }}>
              {ringing && <span key={status} className="status-card__ring" style={{ borderColor: color }} />}
            </span>
            {loading ? "Cargando..." : texts.statusLabel}
          </span>
        </div>
        {corner && <span className="status-card__corner mono">{corner}</span>}
      </div>
      {loading ? (
        <div className="status-card__placeholder">
          <span className="shimmer shimmer--wide" />
          <span className="shimmer" />
        </div>
      ) : (
        <>
          <div className="status-card__headline">{texts.headline}</div>
          <div className="status-card__line">{texts.line}</div>
          {picture}
        </>
      )}
    </motion.button>
  );
}
