import { Bell, Cloud, Layers, LayoutDashboard, Network, Send, Settings, Triangle, type LucideIcon } from "lucide-react";
import { GithubMark } from "../core/GithubMark";
import { isProviderId, PROVIDER_BY_ID, type ProviderId } from "../core/providers";

export type NavSectionKey = "main" | "tools" | "system";

export interface NavItem {
  id: string;
  label: string;
  icon: LucideIcon | typeof GithubMark;
  section: NavSectionKey;
}

export const NAV_SECTIONS: readonly { key: NavSectionKey; label: string }[] = [
  { key: "main", label: "Servicios" },
  { key: "tools", label: "Herramientas" },
  { key: "system", label: "Sistema" },
];

function providerItem(id: ProviderId, icon: NavItem["icon"]): NavItem {
  return { id, label: PROVIDER_BY_ID[id].label, icon, section: "main" };
}

export const NAV_ITEMS: readonly NavItem[] = [
  { id: "dashboard", label: "Dashboard", icon: LayoutDashboard, section: "main" },
  providerItem("vercel", Triangle),
  providerItem("render", Layers),
  providerItem("resend", Send),
  providerItem("koyeb", Cloud),
  providerItem("github", GithubMark),
  { id: "topology", label: "Topología", icon: Network, section: "tools" },
  { id: "notifications", label: "Alertas", icon: Bell, section: "tools" },
  { id: "settings", label: "Configuración", icon: Settings, section: "system" },
];

export function itemsOfSection(section: NavSectionKey): NavItem[] {
  return NAV_ITEMS.filter((item) => item.section === section);
}

/** The provider whose token a row's service dot follows; only provider rows of "main" have one. */
export function dotProvider(item: NavItem): ProviderId | null {
  return item.section === "main" && isProviderId(item.id) ? item.id : null;
}
