import { useRenderLogs } from "../../providers/queries";
import type { RenderService } from "../../providers/render/client";
import { LogsPanel, useLogFilter } from "../shared/LogsPanel";

/** The levels the provider labels its lines with. */
const LEVELS = ["info", "warning", "error", "debug"] as const;

/** The service's logs, read (and every 10 s again) while this is mounted. */
export function ServiceLogs({ service }: { service: RenderService }) {
  const control = useLogFilter();
  const query = useRenderLogs({ ownerId: service.ownerId ?? "", serviceId: service.id, ...control.filter }, true);
  return <LogsPanel provider="render" levels={LEVELS} control={control} query={query} />;
}
