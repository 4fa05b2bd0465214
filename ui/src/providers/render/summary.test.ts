import { describe, expect, it } from "vitest";
import { renderBarPercent, renderBarText, renderCard, renderCardSummary, summarizeRender } from "./summary";

const svc = (id: string, suspended = "not_suspended") => ({ id, suspended });
const NONE_FAILED: ReadonlySet<string> = new Set();

describe("Render summary", () => {
  it("one of two services suspended: banner, card and red half bar", () => {
    const s = summarizeRender([svc("a", "suspended"), svc("b")], NONE_FAILED, true);
    expect(s).toEqual({ active: 1, suspended: 1, failed: 0, total: 2, status: "error" });
    expect(renderCard(s, true)).toEqual({
      statusLabel: "Suspended",
      headline: "1 / 2 activos",
      line: "1 servicio(s) suspendido(s) por cuota",
      inError: true,
    });
    expect(renderBarPercent(s)).toBe(50);
    expect(renderCardSummary(s, true)).toMatchObject({
      picture: { kind: "fill", percent: 50, alarm: true, label: "1 de 2 servicios activos" },
      banner: { message: "Render: 1 servicio(s) suspendido(s)", detail: "La cuota de horas del free tier puede estar agotada." },
    });
  });

  it.each<[string, string[], string[], string, string, string, number | null]>([
    ["no services", [], [], "idle", "Live", "Todos los servicios operando correctamente", null],
    ["two live", ["a", "b"], [], "ok", "Live", "Todos los servicios operando correctamente", 100],
    ["one whose newest deploy failed", ["a", "b"], ["b"], "error", "Failed", "1 servicio(s) con el último deploy fallido", 50],
    ["one failed and one suspended", ["a", "b", "c:suspended"], ["a"], "error", "Failed", "1 servicio(s) con el último deploy fallido · 1 servicio(s) suspendido(s) por cuota", 33],
  ])("%s", (_label, ids, failed, status, label, line, bar) => {
    const services = ids.map((id) => svc(id.split(":")[0], id.split(":")[1]));
    const s = summarizeRender(services, new Set(failed), true);
    expect(s.status).toBe(status);
    expect(renderCard(s, true)).toMatchObject({ statusLabel: label, line, inError: status === "error" });
    expect(renderBarPercent(s)).toBe(bar);
  });

  it("raises a suspension over a failed deploy", () => {
    const failed = summarizeRender([svc("a"), svc("b")], new Set(["b"]), true);
    expect(renderCardSummary(failed, true).banner).toMatchObject({
      message: "Render: 1 deploy(s) fallido(s)",
      detail: "Revisa los logs del último deploy de cada servicio.",
    });
    const suspendedToo = summarizeRender([svc("a", "suspended"), svc("b")], new Set(["b"]), true);
    expect(renderCardSummary(suspendedToo, true).banner!.rank).toBeLessThan(renderCardSummary(failed, true).banner!.rank);
  });

  it("reads its bar as active of all services", () => {
    expect(renderBarText(summarizeRender([svc("a"), svc("b"), svc("c", "suspended")], NONE_FAILED, true))).toBe("2 de 3 servicios activos");
  });
});
