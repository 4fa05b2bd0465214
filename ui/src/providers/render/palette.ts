import { useMemo } from "react";
import type { CommandItem, PaletteResource } from "../palette";
import type { RenderService } from "./client";
import { useRenderServices } from "./queries";

export interface PaletteRenderService {
  id: string;
  name: string;
  type?: string;
}

export const renderCommandItems = (services: readonly PaletteRenderService[]): CommandItem[] =>
  services.map((s) => ({ id: `r-${s.id}`, title: s.name, subtitle: s.type || "service", searchable: [s.name], focus: { tab: "services", item: s.id } }));

export const renderResources = (services: readonly RenderService[] = []): PaletteResource[] =>
  services.map((service) => {
    const url = service.serviceDetails?.url || undefined;
    return {
      resourceType: "render_service",
      resourceId: service.id,
      resourceName: service.name,
      ...(url ? { healthEndpoint: url, serviceUrl: url } : {}),
    };
  });

export function useRenderCommandItems(): readonly CommandItem[] {
  const services = useRenderServices().data;
  return useMemo(() => renderCommandItems(services ?? []), [services]);
}

export function useRenderResources(): readonly PaletteResource[] {
  const services = useRenderServices().data;
  return useMemo(() => renderResources(services), [services]);
}
