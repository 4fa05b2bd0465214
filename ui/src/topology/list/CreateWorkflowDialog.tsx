import { useState } from "react";
import { useWorkflowStore } from "../store";

/** "Nuevo workflow": a name is required; creating opens the new workflow's editor at once. */
export function CreateWorkflowDialog({ onClose }: { onClose(): void }) {
  const [name, setName] = useState("");
  const [description, setDescription] = useState("");

  const submit = () => {
    const trimmed = name.trim();
    if (trimmed === "") return;
    const text = description.trim();
    useWorkflowStore.getState().createWorkflow(trimmed, text === "" ? undefined : text);
    onClose();
  };

  return (
    <div className="topology-dialog__backdrop" onClick={onClose}>
      <form
        className="topology-dialog"
        role="dialog"
        aria-modal="true"
        aria-labelledby="new-workflow-title"
        onClick={(event) => event.stopPropagation()}
        onKeyDown={(event) => event.key === "Escape" && onClose()}
        onSubmit={(event) => {
          event.preventDefault();
          submit();
        }}
      >
        <h2 id="new-workflow-title">Nuevo workflow</h2>
        <label>
          Nombre *
          <input autoFocus value={name} placeholder="Mi workflow" onChange={(event) => setName(event.target.value)} />
        </label>
        <label>
          Descripción
          <textarea rows={3} value={description} placeholder="Opcional" onChange={(event) => setDescription(event.target.value)} />
        </label>
        <div className="topology-dialog__buttons">
          <button type="button" onClick={onClose}>
            Cancelar
          </button>
          <button type="submit" className="topology-dialog__primary">
            Crear
          </button>
        </div>
      </form>
    </div>
  );
}
