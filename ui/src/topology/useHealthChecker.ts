import { useEffect, useRef } from "react";
import { appMonitor, dropResultsWhileDragging } from "./monitor/appMonitor";

export interface EditorChecks {
  checkNow(workflowId: string): Promise<void>;
  dropResultsWhileDragging(isDragging: () => boolean): () => void;
}

const APP_CHECKS: EditorChecks = { checkNow: (id) => appMonitor.checkNow(id), dropResultsWhileDragging };

/**
 * The open editor's part in the checks, which the background monitor runs on every workflow's
 * period whether or not it shows: a pass at once on every new refresh count, one as a "Manual"
 * workflow opens (nothing else checks it), and no results applied while `isDragging` (a store
 * update mid-drag would make the dragged node jump).
 */
export function useHealthChecker(
  workflowId: string | null,
  manual: boolean,
  refreshCount: number,
  isDragging: () => boolean,
  checks: EditorChecks = APP_CHECKS,
): void {
  useEffect(() => checks.dropResultsWhileDragging(isDragging), [checks, isDragging]);

  useEffect(() => {
    if (workflowId !== null && manual) void checks.checkNow(workflowId);
  }, [workflowId, manual, checks]);

  const lastRefresh = useRef(refreshCount);
  useEffect(() => {
    if (refreshCount === lastRefresh.current) return;
    lastRefresh.current = refreshCount;
    if (workflowId !== null) void checks.checkNow(workflowId);
  }, [refreshCount, workflowId, checks]);
}
