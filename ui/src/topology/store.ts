import { notify } from "../core/notices";
import { mirrorSource } from "../core/mirrorStart";
import { storedText } from "./storedValue";
import { createWorkflowStore } from "./workflowStore";
import { WORKFLOWS_KEY, type UnreadableNotice } from "./workflowStorage";

const tell = (title: string, body: string) => notify({ service: "external", severity: "warning", title, body, windowOnly: true });

function tellKeptAside({ backupKey }: UnreadableNotice): void {
  if (backupKey) {
    tell(
      "Tus workflows anteriores se guardaron aparte",
      "No se pudieron leer, así que se conservan sin cambios y empiezas con una lista vacía.",
    );
  } else {
    tell(
      "Tus workflows anteriores no se pudieron leer",
      "Se dejaron intactos donde estaban; los cambios de esta sesión no se guardarán.",
    );
  }
}

/** The document's one workflow store, read from local storage as the document loads. */
export const useWorkflowStore = createWorkflowStore({ storage: window.localStorage, onUnreadable: tellKeptAside });

// No workflow at all is nothing to restore: a first run's empty list is never mirrored.
mirrorSource(
  WORKFLOWS_KEY,
  () => {
    const { workflows, activeWorkflowId } = useWorkflowStore.getState();
    return workflows.length === 0 ? null : storedText({ workflows, activeWorkflowId });
  },
  useWorkflowStore.subscribe,
);
