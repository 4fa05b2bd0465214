import { describe, expect, it } from "vitest";
import { koyebCard, summarizeKoyeb } from "./summary";

describe("Koyeb summary", () => {
  it.each([
    [["HEALTHY", "HEALTHY"], { healthy: 2, degraded: 0, total: 2, status: "ok" }, "Healthy"],
    [["HEALTHY", "DEGRADED", "UNHEALTHY"], { healthy: 1, degraded: 2, total: 3, status: "warn" }, "Warning"],
    [["ERROR", "ERROR"], { healthy: 0, degraded: 0, total: 2, status: "idle" }, "Unknown"],
  ])("%j", (statuses, summary, label) => {
    const s = summarizeKoyeb(
      statuses.map((status) => ({ status })),
      true,
    );
    expect(s).toEqual(summary);
    expect(koyebCard(s, true).statusLabel).toBe(label);
  });
});

