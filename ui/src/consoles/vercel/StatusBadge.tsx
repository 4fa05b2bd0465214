import { badgeState } from "./deployments";

/** The pill of a deployment state; unknown states read and look like QUEUED. */
export function StatusBadge({ readyState }: { readyState: string }) {
  const state = badgeState(readyState);
  return (
    <span className={`status-badge status-badge--${state.toLowerCase()}`}>
      <span className="status-badge__dot" />
      {state}
    </span>
  );
}
