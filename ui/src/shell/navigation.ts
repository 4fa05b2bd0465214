import { Bell, Cloud, Layers, LayoutDashboard, Network, Send, Settings, Triangle, type LucideIcon } from "lucide-react";
import { GithubMark } from "./GithubMark";
import { isProviderId, type ProviderId } from "../core/providers";

export type NavSectionKey = "main" | "tools" | "system";

export interface NavItem {
  id: string;
  label: string;
  icon: LucideIcon | typeof GithubMark;
  /** Carried with the item for whoever lists views; the sidebar row does not paint with it. */
  color: string;
  section: NavSectionKey;
}

export const NAV_SECTIONS: readonly { key: NavSectionKey; label: string }[] = [
  { key: "main", label: "Servicios" },
  { key: "tools", label: "Herramientas" },
  { key: "system", label: "Sistema" },
];

export const NAV_ITEMS: readonly NavItem[] = [
  { id: "dashboard", label: "Dashboard", icon: LayoutDashboard, color: "#818cf8", section: "main" },
  { id: "vercel", label: "Vercel", icon: Triangle, color: "#e2e8f0", section: "main" },
  { id: "render", label: "Render", icon: Layers, color: "#22c55e", section: "main" },
  { id: "resend", label: "Resend", icon: Send, color: "#818cf8", section: "main" },
  { id: "koyeb", label: "Koyeb", icon: Cloud, color: "#f97316", section: "main" },
  { id: "github", label: "GitHub", icon: GithubMark, color: "#e2e8f0", section: "main" },
  { id: "topology", label: "Topología", icon: Network, color: "#818cf8", section: "tools" },
  { id: "notifications", label: "Alertas", icon: Bell, color: "#f59e0b", section: "tools" },
  { id: "settings", label: "Configuración", icon: Settings, color: "#94a3b8", section: "system" },
];

export function itemsOfSection(section: NavSectionKey): NavItem[] {
  return NAV_ITEMS.filter((item) => item.section === section);
}

/** The provider whose token a row's service dot follows; only provider rows of "main" have one. */
export function dotProvider(item: NavItem): ProviderId | null {
  return item.section === "main" && isProviderId(item.id) ? item.id : null;
}
