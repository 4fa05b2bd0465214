import { useMemo } from "react";
import { namedResources, type CommandItem, type PaletteResource } from "../palette";
import { useKoyebApps, useKoyebServices } from "./queries";

export interface PaletteKoyebApp {
  id: string;
  name: string;
}

export const koyebCommandItems = (apps: readonly PaletteKoyebApp[]): CommandItem[] =>
  apps.map((a) => ({ id: `k-${a.id}`, title: a.name, subtitle: "App", searchable: [a.name], focus: { tab: "apps", item: a.id } }));

export function useKoyebCommandItems(): readonly CommandItem[] {
  const apps = useKoyebApps().data;
  return useMemo(() => koyebCommandItems(apps ?? []), [apps]);
}

export function useKoyebResources(): readonly PaletteResource[] {
  const apps = useKoyebApps().data;
  const services = useKoyebServices().data;
  return useMemo(() => [...namedResources(apps, "koyeb_app"), ...namedResources(services, "koyeb_service")], [apps, services]);
}
