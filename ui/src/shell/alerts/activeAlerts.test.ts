import { expect, it } from "vitest";
import { INITIAL_ALERT_STATE } from "../../alerting/alertState";
import type { Workflow } from "../../topology/model";
import { activeAlertRows, snoozeText } from "./activeAlerts";

it("names each thing down, drops deleted nodes and reads an expired snooze as none", () => {
  const workflows = [{ id: "w1", name: "Prod", nodes: [{ id: "n1", label: "", resourceName: "db" }] }] as unknown as Workflow[];
  const down = { ...INITIAL_ALERT_STATE, down: true };
  const rows = activeAlertRows(
    [
      { key: "w1:n1", state: { ...down, snoozedUntil: 5_000 } },
      { key: "w1:gone", state: down },
      { key: "provider:koyeb", state: { ...down, snoozedUntil: 500 } },
    ],
    workflows,
    1_000,
  );
  expect(rows).toEqual([
    { key: "w1:n1", name: "db", detail: "Workflow: Prod", snoozedUntil: 5_000 },
    { key: "provider:koyeb", name: "Koyeb", detail: "Proveedor", snoozedUntil: null },
  ]);
  expect([15 * 60_000, 3_600_000, 4 * 3_600_000].map(snoozeText)).toEqual(["15 min", "1 h", "4 h"]);
});
