import { AlertTriangle } from "lucide-react";

/** The inspected node's or edge's alert, when it has one. */
export function ActiveAlert({ text }: { text: string | null }) {
  if (!text) return null;
  return (
    <div className="inspector__alert" role="status">
      <strong>
        <AlertTriangle size={14} /> Alerta activa
      </strong>
      <span>{text}</span>
    </div>
  );
}
