import { Plus } from "lucide-react";
import type { DragEvent } from "react";
import { RESOURCE_TYPES, workflowProviderColor } from "../model";
import type { ResourceDescriptor } from "./descriptor";

const typeLabel = (type: string) => RESOURCE_TYPES.find((info) => info.type === type)?.label ?? type;

interface PaletteRowProps {
  entry: ResourceDescriptor;
  used: boolean;
  onAdd(descriptor: ResourceDescriptor): void;
}

export function PaletteRow({ entry, used, onAdd }: PaletteRowProps) {
  const onDragStart = (event: DragEvent) => {
    event.dataTransfer.setData("text/plain", JSON.stringify(entry));
    event.dataTransfer.effectAllowed = "copy";
  };
  return (
    <div
      className={`resource-palette__row${used ? " resource-palette__row--used" : ""}`}
      draggable={!used}
      onDragStart={used ? undefined : onDragStart}
      onClick={used ? undefined : () => onAdd(entry)}
      data-resource-id={entry.resourceId}
    >
      <span className="resource-palette__dot" style={{ background: workflowProviderColor(entry.provider) }} />
      <span className="resource-palette__names">
        <span className="resource-palette__name">{entry.resourceName}</span>
        <span className="resource-palette__type">{typeLabel(entry.resourceType)}</span>
      </span>
      {!used && (
        <button
          type="button"
          className="resource-palette__add"
          aria-label={`Agregar ${entry.resourceName}`}
          onClick={(event) => {
            event.stopPropagation();
            onAdd(entry);
          }}
        >
          <Plus size={12} />
        </button>
      )}
    </div>
  );
}
