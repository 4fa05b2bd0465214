import { notConfigured, type CardBanner, type CardSummary, type CardTexts, type SummaryStatus } from "../dashboard";
import { renderServiceCounts, type RenderServiceCounts } from "./serviceState";

export interface SummaryRenderService {
  id: string;
  suspended: string;
}

export interface RenderSummary extends RenderServiceCounts {
  status: SummaryStatus;
}

/** `failed`: the services whose newest deploy failed, as the console tells them. */
export function summarizeRender(services: readonly SummaryRenderService[], failed: ReadonlySet<string>, configured: boolean): RenderSummary {
  if (!configured) return { active: 0, suspended: 0, failed: 0, total: 0, status: "idle" };
  const counts = renderServiceCounts(services, failed);
  const status: SummaryStatus = counts.suspended > 0 || counts.failed > 0 ? "error" : counts.total === 0 ? "idle" : "ok";
  return { ...counts, status };
}

/** A failed deploy first, as the console's badge and rows put it; then suspensions. */
export function renderCard(s: RenderSummary, configured: boolean): CardTexts {
  if (!configured) return notConfigured("Add your Render API key to get started.");
  const troubles = [
    s.failed > 0 ? `${s.failed} servicio(s) con el último deploy fallido` : null,
    s.suspended > 0 ? `${s.suspended} servicio(s) suspendido(s) por cuota` : null,
  ].filter((line) => line !== null);
  return {
    statusLabel: s.failed > 0 ? "Failed" : s.suspended > 0 ? "Suspended" : "Live",
    headline: `${s.active} / ${s.total} activos`,
    line: troubles.length > 0 ? troubles.join(" · ") : "Todos los servicios operando correctamente",
    inError: s.status === "error",
  };
}

/** Fill percentage of the card's bar; null when there is nothing to draw. */
export function renderBarPercent(s: RenderSummary): number | null {
  return s.total > 0 ? Math.round((s.active * 100) / s.total) : null;
}

/** What the card's bar shows, in words. */
export const renderBarText = (s: RenderSummary): string => `${s.active} de ${s.total} servicios activos`;

/** Suspended services are the most urgent banner of the dashboard (the free tier may be spent), failed deploys the next. */
function renderBanner(s: RenderSummary): CardBanner | null {
  if (s.suspended > 0) {
    return { rank: 1, message: `Render: ${s.suspended} servicio(s) suspendido(s)`, detail: "La cuota de horas del free tier puede estar agotada." };
  }
  if (s.failed > 0) {
    return { rank: 2, message: `Render: ${s.failed} deploy(s) fallido(s)`, detail: "Revisa los logs del último deploy de cada servicio." };
  }
  return null;
}

export function renderCardSummary(s: RenderSummary, configured: boolean): CardSummary {
  const percent = renderBarPercent(s);
  const texts = renderCard(s, configured);
  return {
    status: s.status,
    texts: () => texts,
    picture: configured && percent !== null ? { kind: "fill", percent, alarm: s.status === "error", label: renderBarText(s) } : undefined,
    banner: renderBanner(s),
    trafficTimes: [],
    totals: { activeDeployments: s.active, services: s.total },
  };
}
