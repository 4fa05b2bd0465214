import { Bell, ShieldCheck } from "lucide-react";
import { motion } from "../core/motion";
import { useId } from "react";
import { useTokenAttention } from "../alerting/tokenAttention";
import { unreadCount, useAppStore } from "../core/appStore";
import { useProviderFailing } from "../providers/queries/shared";
import { dotProvider, itemsOfSection, NAV_SECTIONS, type NavItem } from "./navigation";
import { PaletteTrigger } from "./palette/CommandPalette";
import { SIDEBAR_BANNER as UpdateBanner } from "./views";

export const VERSION_TEXT = `v${__TORVANE_VERSION__}`;
const ALERTS_VIEW = "notifications";

type DotState = "ok" | "idle" | "attention" | "error";

/** A configured provider is green only while its answers are good: a refused token or a failing API says so. */
export function dotState(configured: boolean, needsAttention: boolean, failing: boolean): DotState {
  if (!configured) return "idle";
  if (needsAttention) return "attention";
  return failing ? "error" : "ok";
}

/** What a dot's colour says, for those who do not see it: the row's accessible description. */
export const DOT_TEXTS: Record<DotState, string> = {
  ok: "Conectado",
  idle: "Sin configurar",
  attention: "Requiere atención",
  error: "Con errores",
};

function ServiceDot({ state }: { state: DotState }) {
  return <span className={`service-dot service-dot--${state}`} aria-hidden="true" />;
}

function NavRow({ item, active }: { item: NavItem; active: boolean }) {
  const setActiveView = useAppStore((state) => state.setActiveView);
  const provider = dotProvider(item);
  const configured = useAppStore((state) => (provider ? state.tokens[provider] !== "" : false));
  const needsAttention = useTokenAttention((state) => (provider ? state.attention[provider] : false));
  const dot = dotState(configured, needsAttention, useProviderFailing(provider));
  const dotTextId = useId();
  const Icon = item.icon;
  return (
    <>
      <motion.button
        type="button"
        className={`nav-row${active ? " nav-row--active" : ""}`}
        data-view={item.id}
        aria-current={active ? "page" : undefined}
        aria-describedby={provider ? dotTextId : undefined}
        onClick={() => setActiveView(item.id)}
        whileHover={{ x: 2 }}
        whileTap={{ scale: 0.98 }}
      >
        {active && (
          <motion.span
            layoutId="nav-row-pill"
            className="nav-row__pill"
            initial={{ opacity: 0 }}
            animate={{ opacity: 1 }}
            transition={{ duration: 0.2 }}
          />
        )}
        <Icon className="nav-row__icon" size={16} />
        <span className="nav-row__label">{item.label}</span>
        {provider && <ServiceDot state={dot} />}
      </motion.button>
      {/* Outside the button: its text is the row's name, which this is not. */}
      {provider && (
        <span id={dotTextId} hidden>
          {DOT_TEXTS[dot]}
        </span>
      )}
    </>
  );
}

/** The alerts the user has not seen; pressing it opens the alerts view, where they are read. */
function UnreadBadge() {
  const unread = useAppStore((state) => unreadCount(state.notifications));
  const setActiveView = useAppStore((state) => state.setActiveView);
  if (unread === 0) return null;
  return (
    <motion.button
      type="button"
      className="sidebar__unread"
      title="Abrir Alertas"
      onClick={() => setActiveView(ALERTS_VIEW)}
      initial={{ opacity: 0, y: 4 }}
      animate={{ opacity: 1, y: 0 }}
    >
      <Bell size={12} aria-hidden />
      <span>
        <span className="mono">{unread}</span> sin leer
      </span>
    </motion.button>
  );
}

export function Sidebar() {
  const activeView = useAppStore((state) => state.activeView);
  const isLocal = useAppStore((state) => state.user?.type === "local");
  return (
    <aside className="sidebar">
      <div className="sidebar__brand">
        <span className="sidebar__mark">●</span>
        <span className="sidebar__name">Torvane</span>
      </div>
      {isLocal && (
        <div className="sidebar__badge">
          <ShieldCheck size={12} />
          Local
        </div>
      )}
      <div className="sidebar__search">
        <PaletteTrigger />
      </div>
      <nav className="sidebar__nav">
        {NAV_SECTIONS.map((section) => (
          <div key={section.key} className="sidebar__section">
            <div className="sidebar__section-label">{section.label}</div>
            {itemsOfSection(section.key).map((item) => (
              <NavRow key={item.id} item={item} active={item.id === activeView} />
            ))}
          </div>
        ))}
      </nav>
      {UpdateBanner && <UpdateBanner />}
      <footer className="sidebar__footer">
        <UnreadBadge />
        <div className="sidebar__version mono">{VERSION_TEXT}</div>
      </footer>
    </aside>
  );
}
