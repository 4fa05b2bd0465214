import { CircleExclamationPoint, Link, LockKeyhole, Plus } from "lucide-react";
import { useAppStore, type ServiceStatus } from "../../core/appStore";
import { ProviderLogo } from "../../core/ProviderLogo";
import { useKeychainFault } from "../../core/tokens";
import type { ProviderSetting } from "./providerSettings";

interface StatusLook {
  dot: string;
  line: string;
  lineColor: string;
}

/** How a provider tile reads its service status. */
const TILE_LOOKS: Record<ServiceStatus, StatusLook> = {
  ok: { dot: "var(--ok)", line: "Connected", lineColor: "var(--text-soft)" },
  error: { dot: "var(--error)", line: "Auth Failed", lineColor: "var(--error)" },
  idle: { dot: "var(--text-dim)", line: "Not Configured", lineColor: "var(--nav-hover)" },
};

const LINE_ICONS = { ok: Link, error: CircleExclamationPoint, idle: Plus } as const;

/** An idle provider whose token the start-up load could not read is unknown, not unconfigured. */
const UNREAD_LINES = { locked: "Llavero bloqueado", no_service: "Sin llavero" } as const;

/** One provider of the Settings list, drawn from its service status. */
export function ProviderTile({
  row,
  selected,
  onSelect,
}: {
  row: ProviderSetting;
  selected: boolean;
  onSelect: () => void;
}) {
  const status = useAppStore((state) => state.serviceStatus[row.key]);
  const fault = useKeychainFault((state) => (status === "idle" ? state.fault : null));
  const look = TILE_LOOKS[status];
  const LineIcon = fault ? LockKeyhole : LINE_ICONS[status];
  const line = fault ? UNREAD_LINES[fault] : look.line;
  return (
    <button
      type="button"
      className={`provider-tile provider-tile--${status}${selected ? " provider-tile--selected" : ""}`}
      data-provider={row.key}
      aria-pressed={selected}
      onClick={onSelect}
    >
      <span className="provider-tile__content">
        <ProviderLogo provider={row.key} size={32} />
        <span className="provider-tile__text">
          <span className="provider-tile__name">{row.name}</span>
          <span className="provider-tile__status" style={{ color: look.lineColor }}>
            <LineIcon size={12} /> {line}
          </span>
        </span>
        <span className="provider-tile__dot" style={{ background: look.dot }} />
      </span>
    </button>
  );
}
