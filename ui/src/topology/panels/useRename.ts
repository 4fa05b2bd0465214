import { useState, type ChangeEvent, type KeyboardEvent } from "react";
import type { Workflow } from "../model";
import { useWorkflowStore } from "../store";
import { nameToStore } from "./workflowSummary";

/**
 * A workflow's name field while renaming: Enter (or `commit`) stores a changed, non-blank name
 * and ends, Escape ends without storing.
 */
export function useRename(workflow: Workflow | undefined, onDone: () => void) {
  const [typed, setTyped] = useState(workflow?.name ?? "");
  const commit = () => {
    const name = workflow ? nameToStore(workflow.name, typed) : null;
    if (workflow && name !== null) useWorkflowStore.getState().renameWorkflow(workflow.id, name);
    onDone();
  };
  const inputProps = {
    value: typed,
    onChange: (event: ChangeEvent<HTMLInputElement>) => setTyped(event.target.value),
    onKeyDown: (event: KeyboardEvent) => {
      if (event.key === "Enter") commit();
      if (event.key === "Escape") onDone();
    },
  };
  return { inputProps, commit };
}
