import { stateLook } from "./deployments";

/** The pill of a deployment state, in that state's look. */
export function StatusBadge({ readyState }: { readyState: string }) {
  const look = stateLook(readyState);
  return (
    <span className={`status-badge status-badge--${look.key}`}>
      <span className="status-badge__dot" />
      {look.label}
    </span>
  );
}
