import { describe, expect, it } from "vitest";
import { trayState, type TrayInputs, type WatchedNode } from "./trayState";

/** The nodes of a workflow by name, each with its health. */
function workflow(id: string, nodes: Record<string, WatchedNode["health"]>): WatchedNode[] {
  return Object.entries(nodes).map(([name, health]) => ({ id: `node:${id}:n-${name}`, name, health }));
}

const CALM: TrayInputs = { nodes: [], providersDown: [], needsAttention: [], offline: false, muted: false };

describe("tray state", () => {
  const cases: { name: string; inputs: Partial<TrayInputs>; state: string; tooltip: string }[] = [
    { name: "nothing watched", inputs: {}, state: "ok", tooltip: "Todo en orden" },
    { name: "all well", inputs: { nodes: workflow("w", { api: "healthy", db: "unknown" }) }, state: "ok", tooltip: "Todo en orden" },
    { name: "one down", inputs: { nodes: workflow("w", { api: "unhealthy", db: "healthy" }) }, state: "down", tooltip: "1 caído: api" },
    {
      name: "down across workflows, a name seen twice told once",
      inputs: { nodes: [...workflow("a", { api: "unhealthy", checkout: "unhealthy" }), ...workflow("b", { api: "unhealthy" })] },
      state: "down",
      tooltip: "2 caídos: api, checkout",
    },
    {
      name: "many down",
      inputs: { nodes: workflow("w", { a: "unhealthy", b: "unhealthy", c: "unhealthy", d: "unhealthy", e: "unhealthy" }) },
      state: "down",
      tooltip: "5 caídos: a, b, c y 2 más",
    },
    { name: "one slow", inputs: { nodes: workflow("w", { web: "degraded" }) }, state: "degraded", tooltip: "1 degradado: web" },
    {
      name: "a provider down beside a slow node",
      inputs: { providersDown: ["render"], nodes: workflow("w", { web: "degraded", cdn: "degraded" }) },
      state: "down",
      tooltip: "1 caído: Render · 2 degradados: web, cdn",
    },
    {
      name: "tokens to look at outrank slowness",
      inputs: { needsAttention: ["koyeb", "vercel"], nodes: workflow("w", { web: "degraded" }) },
      state: "attention",
      tooltip: "2 tokens a revisar: Vercel, Koyeb · 1 degradado: web",
    },
    {
      name: "offline outranks everything",
      inputs: { offline: true, providersDown: ["vercel"], nodes: workflow("w", { api: "unhealthy" }) },
      state: "offline",
      tooltip: "Sin conexión",
    },
    { name: "muted", inputs: { muted: true }, state: "ok", tooltip: "Todo en orden · Alertas silenciadas" },
  ];

  it.each(cases)("$name", ({ inputs, state, tooltip }) => {
    expect(trayState({ ...CALM, ...inputs })).toMatchObject({ state, tooltip, muted: inputs.muted ?? false });
  });

  it("lists at most five alerts, providers first, each leading to its view", () => {
    const { alerts } = trayState({
      ...CALM,
      providersDown: ["github"],
      needsAttention: ["resend"],
      nodes: workflow("w", { a: "unhealthy", b: "degraded", c: "unhealthy" }),
    });
    expect(alerts).toEqual([
      { id: "provider:github", title: "GitHub no responde", view: "github" },
      { id: "node:w:n-a", title: "a está caído", view: "topology" },
      { id: "node:w:n-c", title: "c está caído", view: "topology" },
      { id: "token:resend", title: "Resend: token a revisar", view: "settings" },
    ]);
    const many = trayState({ ...CALM, nodes: workflow("w", Object.fromEntries("abcdefg".split("").map((n) => [n, "unhealthy" as const]))) });
    expect(many.alerts.map((alert) => alert.title.split(" ")[0])).toEqual(["a", "b", "c", "d", "e"]);
  });
});
