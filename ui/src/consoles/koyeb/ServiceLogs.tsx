import type { KoyebService } from "../../providers/koyeb/client";
import { useKoyebLogs } from "../../providers/queries";
import { LogsPanel, useLogFilter } from "../shared/LogsPanel";

/** A line's level is told from its stream: stderr or not. */
const LEVELS = ["info", "error"] as const;

/** The service's runtime logs, read (and every 10 s again) while this is mounted. */
export function ServiceLogs({ service }: { service: KoyebService }) {
  const control = useLogFilter();
  const { serviceId, text, wanted } = { serviceId: service.id, ...control.filter };
  const query = useKoyebLogs({ serviceId, text, wanted }, true);
  return <LogsPanel provider="koyeb" levels={LEVELS} control={control} query={query} />;
}
