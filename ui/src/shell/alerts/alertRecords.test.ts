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
  expect(alertRecordRows(records)[0]).toEqual({ id: "up-api", severity: "success", title: "up-api title", body: "up-api body", createdAt: 1_000 });
});
