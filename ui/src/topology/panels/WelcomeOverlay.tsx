import { Activity, ArrowRight, Bell, GitBranch, Globe, LayoutGrid, MousePointerClick, Server, X, type LucideIcon } from "lucide-react";

const INTRO =
  "Visualiza cómo se conectan tus servicios en un mapa interactivo. Arma pipelines, monitorea salud y configura alertas desde un solo lugar.";

const ENTRIES: readonly { icon: LucideIcon; title: string; text: string }[] = [
  {
    icon: Server,
    title: "Nodos (Servicios)",
    text: "Cada servicio — Vercel, Render, Koyeb, Resend, externos o GitHub — es un nodo en el canvas. Arrástralos desde el panel izquierdo o haz doble-click en el canvas para crear uno nuevo.",
  },
  {
    icon: GitBranch,
    title: "Conexiones entre servicios",
    text: "Arrastra desde el círculo derecho de un nodo al círculo izquierdo de otro para crear una conexión. Cada conexión tiene un tipo (HTTP, Email, Base de datos, etc.) que puedes cambiar desde el inspector de la derecha.",
  },
  {
    icon: Globe,
    title: "Panel izquierdo — Recursos",
    text: "Lista todos tus servicios disponibles agrupados por proveedor. Arrastra uno al canvas para agregarlo al workflow. Los recursos ya usados aparecen atenuados.",
  },
  {
    icon: MousePointerClick,
    title: "Panel derecho — Inspector",
    text: "Haz click en un nodo para ver su estado, latencia, histórico y tags. Haz click en una conexión para configurar alertas, umbrales y cambiar el tipo de conexión.",
  },
  {
    icon: Activity,
    title: "Monitoreo de salud",
    text: "El sistema verifica automáticamente la latencia de cada nodo. Los estados se reflejan en colores: verde (healthy), amarillo (degraded) y rojo (unhealthy). La barra inferior muestra el resumen global.",
  },
  {
    icon: Bell,
    title: "Alertas",
    text: "Activa alertas por nodo o por conexión. Define umbrales de latencia y recibe notificaciones cuando algo falla. Las alertas globales se configuran en Ajustes del workflow.",
  },
  {
    icon: LayoutGrid,
    title: "Auto-layout",
    text: "Usa el botón Auto-layout en la esquina superior derecha del canvas para organizar automáticamente todos los nodos. Puedes elegir entre layout horizontal (izquierda a derecha) o vertical en los ajustes.",
  },
];

export function WelcomeOverlay({ onClose }: { onClose(): void }) {
  return (
    <div className="welcome-overlay" onKeyDown={(event) => event.key === "Escape" && onClose()}>
      <section className="welcome-overlay__box" role="dialog" aria-modal="true" aria-labelledby="welcome-title">
        <header className="welcome-overlay__head">
          <h2 id="welcome-title">Bienvenido a Workflow Topology</h2>
          <button type="button" className="icon-button" aria-label="Cerrar" autoFocus onClick={onClose}>
            <X size={16} />
          </button>
        </header>
        <p className="welcome-overlay__intro">{INTRO}</p>
        <ul className="welcome-overlay__entries">
          {ENTRIES.map(({ icon: Icon, title, text }) => (
            <li key={title}>
              <span className="welcome-overlay__icon">
                <Icon size={16} />
              </span>
              <div>
                <strong>{title}</strong>
                <p>{text}</p>
              </div>
            </li>
          ))}
        </ul>
        <p className="welcome-overlay__tip">
          <strong>No recuerdas todo?</strong>
          {" No te preocupes — puedes volver a esta guía cuando quieras desde el botón "}
          <strong>?</strong>
          {" en la barra superior, al lado de Refresh."}
        </p>
        <button type="button" className="welcome-overlay__done" onClick={onClose}>
          Entendido <ArrowRight size={14} />
        </button>
      </section>
    </div>
  );
}
