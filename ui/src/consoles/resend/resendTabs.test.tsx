import { QueryClientProvider } from "@tanstack/react-query";
import { cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import type { ReactNode } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { resetAppStore, useAppStore } from "../../core/appStore";
import { ProviderError } from "../../providers/failure";
import { resendQueries, taggedTokenOf } from "../../providers/queries";
import type { HttpResponse } from "../../providers/rateLimitedFetch";
import { fakeResponse } from "../../providers/testing/fakeResponse";
import emailPage from "../../providers/testing/samples/resend/emails-list-page.json";
import {
  expectDrawn,
  failed,
  listing,
  loaded,
  seededClient,
  seedQueries,
  seedsFor,
  VIEW_STATES,
  type ViewQuery,
  type ViewTexts,
} from "../../providers/testing/queryStates";
import { EmailsTab } from "./EmailsTab";
import { ApiKeysTab, AudiencesTab, DomainsTab } from "./ListTabs";
import { OverviewTab } from "./OverviewTab";

const fetchMock = vi.hoisted(() => vi.fn<(url: string) => Promise<HttpResponse>>());
vi.mock("../../providers/rateLimitedFetch", () => ({ rateLimitedFetch: fetchMock }));

beforeEach(() => {
  resetAppStore();
  useAppStore.getState().setTokens({ vercel: "", render: "", resend: "s", koyeb: "", github: "" });
  fetchMock.mockReset();
  fetchMock.mockImplementation(() => new Promise(() => {}));
});
afterEach(cleanup);

const NOW = Date.now();
const TEN_MINUTES_AGO = new Date(NOW - 600_000).toISOString();
const email = { id: "e1", to: ["ana@example.com"], from: "shop@example.com", subject: "Your receipt", created_at: TEN_MINUTES_AGO, last_event: "delivered" };
const domain = { id: "m1", name: "mail.example.com", status: "verified", region: "us-east-1", created_at: TEN_MINUTES_AGO };
const apiKey = { id: "k1abcdefghijklmnopqrstuv", name: "Production", created_at: TEN_MINUTES_AGO };
const audience = { id: "au1234567890123", name: "Newsletter", created_at: TEN_MINUTES_AGO };

const token = () => taggedTokenOf("resend", useAppStore.getState());
const q = {
  emails: (limit: number): ViewQuery => [resendQueries.emails(token(), limit).queryKey, listing([email]), listing([])],
  domains: (): ViewQuery => [resendQueries.domains(token()).queryKey, [domain], []],
  keys: (): ViewQuery => [resendQueries.apiKeys(token()).queryKey, [apiKey], []],
  audiences: (): ViewQuery => [resendQueries.audiences(token()).queryKey, listing([audience]), listing([])],
};

interface TabCase extends ViewTexts {
  view: () => ReactNode;
  reads: () => ViewQuery[];
}

const TABS: Record<string, TabCase> = {
  overview: {
    view: () => <OverviewTab now={NOW} />,
    reads: () => [q.emails(20), q.domains(), q.keys(), q.audiences()],
    loaded: ["1 API key · 1 domain · 1 audience", "Operational", "mail.example.com", "Production", "Newsletter"],
    empty: ["0 API keys · 0 domains · 0 audiences", "No domains configured", "No API keys found"],
    figures: ["Sent Today", "Operational", "API key"],
  },
  emails: {
    view: () => <EmailsTab search="" initialOpen={null} />,
    reads: () => [q.emails(50)],
    loaded: ["ana@example.com", "Your receipt", "1 / 1"],
    empty: ["No emails yet"],
    figures: ["0 / 0"],
  },
  domains: {
    view: () => <DomainsTab search="" />,
    reads: () => [q.domains()],
    loaded: ["mail.example.com", "1 / 1"],
    empty: ["No domains configured"],
    figures: ["0 / 0"],
  },
  "API keys": {
    view: () => <ApiKeysTab search="" />,
    reads: () => [q.keys()],
    loaded: ["Production", "1 / 1"],
    empty: ["No API keys found"],
    figures: ["0 / 0"],
  },
  audiences: {
    view: () => <AudiencesTab search="" />,
    reads: () => [q.audiences()],
    loaded: ["Newsletter", "1 / 1"],
    empty: ["No audiences created yet"],
    figures: ["0 / 0"],
  },
};

function show(view: ReactNode, seeds: Parameters<typeof seedQueries>[1]) {
  const client = seededClient();
  seedQueries(client, seeds);
  return render(<QueryClientProvider client={client}>{view}</QueryClientProvider>);
}

describe("every Resend tab in each state of its queries", () => {
  it.each(Object.keys(TABS).flatMap((tab) => VIEW_STATES.map((state) => [tab, state] as const)))("%s, %s", (tab, state) => {
    const { view, reads, ...texts } = TABS[tab];
    const { container } = show(view(), seedsFor("resend", state, reads()));
    expectDrawn(container, "resend", state, texts);
  });
});

it("shows the first e-mails while the day is read on, and says the day's figures are still being counted", () => {
  const partial = loaded({ ...listing([email]), partial: true });
  const { container } = show(<EmailsTab search="" initialOpen={null} />, [[q.emails(50)[0], partial]]);
  expect(container.textContent).toContain("ana@example.com");
  expect(screen.getByRole("status").textContent).toBe("cargando más…");
  expect(container.textContent).not.toContain("holds more");
  cleanup();
  const overview = show(<OverviewTab now={NOW} />, [[q.emails(20)[0], partial], ...[q.domains(), q.keys(), q.audiences()].map(([key, data]) => [key, loaded(data)] as const)]);
  expect(overview.container.querySelectorAll(".resend-figure__value")[0].textContent).toBe("contando…");
});

it("says an unreadable answer on the Emails tab instead of saying there are no e-mails", () => {
  const malformed = new ProviderError("resend", { kind: "malformed" }, "Resend API error: unreadable answer");
  const { container } = show(<EmailsTab search="" initialOpen={null} />, [[q.emails(50)[0], failed(malformed)]]);
  expect(container.querySelector('[role="alert"]')!.textContent).toContain("Resend devolvió una respuesta que no se pudo leer.");
  expect(container.textContent).not.toContain("No emails");
});

it("keeps the overview's figures back when only the audiences failed: its summary line counts them", () => {
  const error = new ProviderError("resend", { kind: "status", status: 500 }, "Resend audiences error 500");
  const { container } = show(<OverviewTab now={NOW} />, [
    [q.emails(20)[0], loaded(listing([email]))],
    [q.domains()[0], loaded([domain])],
    [q.keys()[0], loaded([apiKey])],
    [q.audiences()[0], failed(error)],
  ]);
  expect(container.querySelector('[role="alert"]')!.textContent).toContain("No se pudo conectar con Resend");
  expect(container.textContent).not.toContain("audience");
  expect(container.textContent).not.toContain("Operational");
});

describe("e-mails that were not delivered, and those on their way", () => {
  // The documented page's e-mail, sent today under each last event the provider documents;
  // spread between local midnight and now, so a run just after midnight still counts all of them.
  const EVENTS = ["failed", "suppressed", "bounced", "delivery_delayed", "queued", "scheduled", "canceled", "delivered"];
  const midnight = new Date(NOW).setHours(0, 0, 0, 0);
  const sentAt = (i: number) => midnight + ((NOW - midnight) * (EVENTS.length - i)) / (EVENTS.length + 1);
  const page = {
    ...emailPage,
    has_more: false,
    data: EVENTS.map((last_event, i) => ({ ...emailPage.data[0], id: `mail-${last_event}`, to: [`${last_event}@example.test`], last_event, created_at: new Date(sentAt(i)).toISOString() })),
  };
  beforeEach(() => {
    fetchMock.mockImplementation(async (url) => fakeResponse(200, url.includes("/emails") ? page : { object: "list", has_more: false, data: [] }));
  });

  it("counts failed and suppressed mail as not delivered beside the bounces", async () => {
    const { container } = show(<OverviewTab now={NOW} />, []);
    await waitFor(() => expect(container.querySelector(".resend-figures")?.textContent).toMatch(/Sent Today8/));
    const figures = [...container.querySelectorAll(".resend-figure")].map((figure) => figure.textContent);
    expect(figures).toEqual(["Sent Today8", "Delivered1", "Opened0", "Bounced1", "Not Delivered3"]);
    expect(container.textContent).not.toMatch(/null|undefined/);
  });

  it.each([
    ["Failed", "failed"],
    ["Suppressed", "suppressed"],
    ["Delivery delayed", "delivery_delayed"],
    ["Queued", "queued"],
    ["Scheduled", "scheduled"],
    ["Canceled", "canceled"],
  ])("the %s chip keeps the %s e-mail, drawn under its own label", async (chip, event) => {
    const { container } = show(<EmailsTab search="" initialOpen={null} />, []);
    await screen.findByText("failed@example.test");
    fireEvent.click(screen.getByRole("button", { name: chip }));
    const rows = [...container.querySelectorAll<HTMLElement>("[data-email]")];
    expect(rows.map((row) => row.dataset.email)).toEqual([`mail-${event}`]);
    const drawn = rows[0].querySelector<HTMLElement>(".resend-chip")!;
    expect([drawn.dataset.event, drawn.textContent?.trim(), drawn.querySelector("svg") !== null]).toEqual([event, chip, true]);
  });
});
