import { notify } from "../core/notices";
import { createWorkflowStore } from "./workflowStore";
import type { UnreadableNotice } from "./workflowStorage";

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
