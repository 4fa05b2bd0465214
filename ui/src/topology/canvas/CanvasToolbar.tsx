import { ImageDown, Map as MapIcon, Maximize, Network } from "lucide-react";

interface CanvasToolbarProps {
  minimap: boolean;
  onFitView(): void;
  onAutoLayout(): void;
  onToggleMinimap(): void;
  onExportPng(): void;
}

export function CanvasToolbar({ minimap, onFitView, onAutoLayout, onToggleMinimap, onExportPng }: CanvasToolbarProps) {
  const buttons = [
    { label: "Fit view", Icon: Maximize, action: onFitView, active: false },
    { label: "Auto-layout", Icon: Network, action: onAutoLayout, active: false },
    { label: minimap ? "Minimap off" : "Minimap on", Icon: MapIcon, action: onToggleMinimap, active: minimap },
    { label: "Export PNG", Icon: ImageDown, action: onExportPng, active: false },
  ];
  return (
    <div className="canvas-toolbar">
      {buttons.map(({ label, Icon, action, active }) => (
        <button
          key={label}
          type="button"
          className={`canvas-toolbar__button${active ? " canvas-toolbar__button--active" : ""}`}
          title={label}
          aria-label={label}
          onClick={action}
        >
          <Icon size={16} />
        </button>
      ))}
    </div>
  );
}
