import { Bell, ChevronRight } from "lucide-react";
import { unreadCount, useAppStore } from "../../core/appStore";

const CRUMB_LABELS: Record<string, string> = {
  dashboard: "Dashboard",
  vercel: "Vercel",
  render: "Render",
  resend: "Resend",
  koyeb: "Koyeb",
  topology: "Topología",
  notifications: "Alertas",
  settings: "Settings",
};

export function crumbLabel(view: string): string {
  return Object.hasOwn(CRUMB_LABELS, view) ? CRUMB_LABELS[view] : view;
}

/** Breadcrumb and the alerts bell; the search trigger is in the sidebar, beside every view. */
export function TopBar() {
  const activeView = useAppStore((state) => state.activeView);
  const setActiveView = useAppStore((state) => state.setActiveView);
  const hasUnread = useAppStore((state) => unreadCount(state.notifications) > 0);
  return (
    <div className="top-bar">
      <div className="top-bar__crumbs">
        <button type="button" className="top-bar__home" onClick={() => setActiveView("dashboard")}>
          Torvane
        </button>
        <ChevronRight size={14} className="top-bar__chevron" />
        <span className="top-bar__current">{crumbLabel(activeView)}</span>
      </div>
      <div className="top-bar__end">
        <button
          type="button"
          className="top-bar__bell"
          aria-label="Alertas"
          onClick={() => setActiveView("notifications")}
        >
          <Bell size={18} />
          {hasUnread && <span className="top-bar__unread" data-testid="unread-dot" />}
        </button>
        <span className="top-bar__avatar" aria-hidden="true">
          T
        </span>
      </div>
    </div>
  );
}
