import { showToast } from "../dialogs/toast";
import { createWorkflowStore } from "./workflowStore";
import type { UnreadableNotice } from "./workflowStorage";

function tellKeptAside({ backupKey }: UnreadableNotice): void {
  if (backupKey) {
    showToast(
      "warning",
      "Tus workflows anteriores se guardaron aparte",
      "No se pudieron leer, así que se conservan sin cambios y empiezas con una lista vacía.",
    );
  } else {
    showToast(
      "warning",
      "Tus workflows anteriores no se pudieron leer",
      "Se dejaron intactos donde estaban; los cambios de esta sesión no se guardarán.",
    );
  }
}

/** The document's one workflow store, read from local storage as the document loads. */
export const useWorkflowStore = createWorkflowStore({ storage: window.localStorage, onUnreadable: tellKeptAside });
