import { QueryClientProvider } from "@tanstack/react-query";
import { cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { MotionGlobalConfig } from "motion/react";
import { afterEach, beforeAll, beforeEach, expect, it, vi } from "vitest";
import { resetAppStore, useAppStore } from "../../core/appStore";
import { renderQueries, taggedTokenOf } from "../../providers/queries";
import { loaded, seededClient, seedQueries } from "../../providers/testing/queryStates";
import { recorder } from "../../providers/testing/recordingTransport";
import cronRequest from "../../providers/testing/samples/render/cron-job-create-request.json";
import created from "../../providers/testing/samples/render/service-create-201.json";
import { fakeResponse } from "../../providers/testing/fakeResponse";
import { NewServiceModal } from "./NewServiceModal";

vi.mock("../../providers/rateLimitedFetch", async (importOriginal) => ({
  ...(await importOriginal<typeof import("../../providers/rateLimitedFetch")>()),
  rateLimitedFetch: (await import("../../providers/testing/recordingTransport")).recorder.fetch,
}));

beforeAll(() => {
  MotionGlobalConfig.skipAnimations = true;
});
beforeEach(() => {
  resetAppStore();
  useAppStore.getState().setToken("render", "render-token");
  recorder.reset();
  recorder.route(() => fakeResponse(201, created));
});
afterEach(cleanup);

function showModal() {
  const client = seededClient();
  const owner = { id: cronRequest.ownerId, name: "Acme", email: "ops@acme.dev", type: "team" };
  seedQueries(client, [[renderQueries.owner(taggedTokenOf("render", useAppStore.getState())).queryKey, loaded(owner)]]);
  render(
    <QueryClientProvider client={client}>
      <NewServiceModal open onClose={() => {}} />
    </QueryClientProvider>,
  );
  const dialog = screen.getByRole("dialog", { name: "New Render Service" });
  const field = (label: string | RegExp) => within(dialog).getByLabelText(label) as HTMLInputElement | HTMLSelectElement;
  const type = (label: string | RegExp, value: string) => fireEvent.change(field(label), { target: { value } });
  const create = within(dialog).getByRole("button", { name: "Create Service" }) as HTMLButtonElement;
  const labels = () => [...dialog.querySelectorAll("label")].map((label) => label.firstChild?.textContent);
  return { dialog, field, type, create, labels };
}

it("marks the commands as the chosen type and runtime need them", () => {
  const { type, labels } = showModal();
  expect(labels()).toEqual(expect.arrayContaining(["Build Command *", "Start Command *"]));
  type("Runtime", "docker");
  expect(labels().filter((label) => label?.includes("Command"))).toEqual([]);
  type("Type", "static_site");
  expect(labels().filter((label) => label?.includes("Command"))).toEqual(["Build Command (optional)"]);
});

it("asks a cron job's schedule, says what is wrong with it inline, and sends it as the provider documents", async () => {
  const { dialog, field, type, create } = showModal();
  type("Name *", cronRequest.name);
  type("Repo URL *", cronRequest.repo);
  type("Build Command *", "npm ci");
  type("Start Command *", "node report.js");
  expect(create.disabled).toBe(false);
  expect(within(dialog).queryByLabelText(/Schedule/)).toBeNull();

  type("Type", "cron_job");
  const schedule = field(/Schedule/);
  expect(create.disabled).toBe(true);
  expect(dialog.textContent).toContain("A cron job needs a schedule, e.g. 0 3 * * * for every day at 03:00 UTC.");
  type(/Schedule/, "0 25 * * *");
  expect(schedule.getAttribute("aria-invalid")).toBe("true");
  expect(document.getElementById(schedule.getAttribute("aria-describedby")!)?.textContent).toBe(
    'The hour "25" is not valid: use *, a number from 0 to 23, a range a-b, a list a,b or a step */n.',
  );
  expect(create.disabled).toBe(true);

  type(/Schedule/, cronRequest.serviceDetails.schedule);
  expect(schedule.getAttribute("aria-invalid")).toBeNull();
  expect(create.disabled).toBe(false);
  fireEvent.click(create);
  await waitFor(() => expect(recorder.requests.some((r) => r.method === "POST")).toBe(true));
  const sent = recorder.requests.find((r) => r.method === "POST")!;
  expect(JSON.parse(sent.body!)).toEqual(cronRequest);
});
