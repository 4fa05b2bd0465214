import { describe, expect, it } from "vitest";
import type { ProviderEvent } from "../../alerting/eventFeed";
import { recentRows, SETUP_TITLE, type FailedCard } from "./recentRows";

const NOW = new Date(2025, 0, 3, 12, 0).getTime();

const event = (source: ProviderEvent["source"], item: string, at: Date): ProviderEvent => ({
  id: `${source}-${item}`,
  timestamp: at.toISOString(),
  source,
  severity: "error",
  title: `${source} ${item}`,
  description: "",
  item,
});

const failed: FailedCard = { provider: "vercel", failure: { kind: "status", status: 500 }, failedAt: NOW - 60_000 };

describe("the dashboard feed", () => {
  it.each([
    ["a provider is watched and quiet", true, ["Sistema iniciado correctamente", "Todos los servicios en monitoreo activo"]],
    ["no provider has a token", false, [SETUP_TITLE]],
  ])("while nothing happened and %s, shows its resting rows", (_case, configured, titles) => {
    const rows = recentRows([], [], configured, NOW);
    expect(rows.map((row) => row.title)).toEqual(titles);
  });

  it("leads only the row that says what to do to Settings; the resting rows lead nowhere", () => {
    expect(recentRows([], [], false, NOW).map((row) => row.route)).toEqual([{ view: "settings" }]);
    expect(recentRows([], [], true, NOW).map((row) => row.route)).toEqual([null, null]);
  });

  it("puts failures first, each event leading to its item, and dates what is not today", () => {
    const rows = recentRows(
      [event("render", "srv-1", new Date(2025, 0, 3, 9, 5, 7)), event("koyeb", "app-1", new Date(2025, 0, 2, 22, 15))],
      [failed],
      true,
      NOW,
    );
    expect(rows.map(({ time, route }) => [time, route])).toEqual([
      ["11:59:00", { view: "vercel" }],
      ["09:05:07", { view: "render", focus: { view: "render", tab: "services", item: "srv-1" } }],
      ["2 ene, 22:15", { view: "koyeb", focus: { view: "koyeb", tab: "apps", item: "app-1" } }],
    ]);
  });

  it("shows the five newest rows at most", () => {
    const events = Array.from({ length: 7 }, (_, i) => event("vercel", `d${i}`, new Date(NOW - i * 1000)));
    expect(recentRows(events, [], true, NOW).map((row) => row.title)).toEqual(["vercel d0", "vercel d1", "vercel d2", "vercel d3", "vercel d4"]);
  });
});
