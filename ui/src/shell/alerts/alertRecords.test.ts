import { expect, it } from "vitest";
import type { NotificationRecord } from "../../core/appStore";
import { alertRecordRows } from "./alertRecords";

const record = (id: string, quiet?: boolean): NotificationRecord => ({
  id,
  service: "external",
  severity: id.startsWith("up") ? "success" : "error",
  title: `${id} title`,
  body: `${id} body`,
  createdAt: 1_000,
  read: false,
  ...(quiet === undefined ? {} : { quiet }),
});

it("lists every announced alert newest first, without the per-check repeats", () => {
  const records = [record("up-api"), record("down-api-again", true), record("down-api"), record("down-db")];
  expect(alertRecordRows(records).map((row) => row.id)).toEqual(["up-api", "down-api", "down-db"]);
  expect(alertRecordRows(records)[0]).toEqual({ id: "up-api", severity: "success", title: "up-api title", body: "up-api body", createdAt: 1_000, target: null });
});

it.each([
  ["its own target", { service: "render", target: "console:render:srv-1" }, "console:render:srv-1"],
  ["its provider's console without one", { service: "koyeb" }, "console:koyeb:"],
  ["nowhere for the alerts view itself", { service: "vercel", target: "alerts" }, null],
  ["nowhere for a record of no provider", { service: "external" }, null],
])("leads a click to %s", (_case, fields, target) => {
  expect(alertRecordRows([{ ...record("a"), ...fields }])[0].target).toBe(target);
});
