import { describe, expect, it } from "vitest";
import { koyebCommandItems, type PaletteKoyebApp } from "../../providers/koyeb/palette";
import { renderCommandItems, type PaletteRenderService } from "../../providers/render/palette";
import { resendCommandItems, type PaletteEmail } from "../../providers/resend/palette";
import { vercelCommandItems, type PaletteDeployment } from "../../providers/vercel/palette";
import { buildPaletteEntries, emptyResultText, isPaletteToggle, movedHighlight, PALETTE_VIEWS, toggleHint, type PaletteInputs, type PaletteWorkflow } from "./paletteEntries";

interface Lists {
  workflows: readonly PaletteWorkflow[];
  deployments: readonly PaletteDeployment[];
  renderServices: readonly PaletteRenderService[];
  emails: readonly PaletteEmail[];
  koyebApps: readonly PaletteKoyebApp[];
}

/** The palette's inputs as the providers' descriptors make them of their listings. */
const paletteInputs = (lists: Lists): PaletteInputs => ({
  workflows: lists.workflows,
  providers: [
    { provider: "vercel", items: vercelCommandItems(lists.deployments) },
    { provider: "render", items: renderCommandItems(lists.renderServices) },
    { provider: "resend", items: resendCommandItems(lists.emails) },
    { provider: "koyeb", items: koyebCommandItems(lists.koyebApps) },
  ],
});

const none = paletteInputs({ workflows: [], deployments: [], renderServices: [], emails: [], koyebApps: [] });

const inputs = paletteInputs({
  workflows: [{ id: "wf1", name: "Pagos en producción" }],
  deployments: [
    { uid: "d1", name: "server-api", url: "server-api.vercel.app", meta: { githubCommitMessage: "Fix login" } },
    { uid: "d2", name: "docs", url: "docs.vercel.app", meta: { githubCommitMessage: "Cover new pages" } },
    { uid: "d3", name: "landing", url: "landing.vercel.app" },
  ],
  renderServices: [
    { id: "s1", name: "observer", type: "background_worker" },
    { id: "s2", name: "db" },
  ],
  emails: [
    { id: "e1", to: ["Vera@x.io", "b@x.io"], subject: "" },
    { id: "e2", to: "ops@x.io", subject: "Server down" },
  ],
  koyebApps: [{ id: "a1", name: "reverb" }],
});

describe("buildPaletteEntries", () => {
  it("offers the views of the providers it searches between the dashboard and the topology", () => {
    expect(PALETTE_VIEWS).toEqual(["dashboard", "vercel", "render", "resend", "koyeb", "topology", "notifications", "settings"]);
  });

  it("lists the matching view first, then objects in provider order", () => {
    expect(buildPaletteEntries("VER", inputs)).toEqual([
      { id: "nav-vercel", title: "Vercel", subtitle: "Vista", provider: "nav", view: "vercel" },
      { id: "v-d1", title: "server-api", subtitle: "Vercel · Deployment server-api.vercel.app · Fix login", provider: "vercel", view: "vercel", focus: { tab: "deployments", item: "d1" } },
      { id: "v-d2", title: "docs", subtitle: "Vercel · Deployment docs.vercel.app · Cover new pages", provider: "vercel", view: "vercel", focus: { tab: "deployments", item: "d2" } },
      { id: "r-s1", title: "observer", subtitle: "Render · background_worker", provider: "render", view: "render", focus: { tab: "services", item: "s1" } },
      { id: "m-e1", title: "Vera@x.io", subtitle: "Resend · email", provider: "resend", view: "resend", focus: { tab: "emails", item: "e1" } },
      { id: "m-e2", title: "ops@x.io", subtitle: "Resend · Server down", provider: "resend", view: "resend", focus: { tab: "emails", item: "e2" } },
      { id: "k-a1", title: "reverb", subtitle: "Koyeb · App", provider: "koyeb", view: "koyeb", focus: { tab: "apps", item: "a1" } },
    ]);
  });

  it.each([
    ["notif", ["nav-notifications"]],
    ["pagos", ["w-wf1"]],
    ["landing", ["v-d3"]],
    ["db", ["r-s2"]],
    ["   ", []],
    ["", []],
    // The query is not trimmed: a trailing space must match a trailing space.
    ["docs ", []],
  ])("%j gives %j", (query, ids) => {
    expect(buildPaletteEntries(query, inputs).map((e) => e.id)).toEqual(ids);
  });

  it("falls back to the generic subtitles", () => {
    const [deployment] = buildPaletteEntries("landing", inputs);
    expect(deployment.subtitle).toBe("Vercel · Deployment landing.vercel.app");
    expect(buildPaletteEntries("db", inputs)[0].subtitle).toBe("Render · service");
  });

  it("tells apart a project's deployments and another provider's object of the same name", () => {
    const entries = buildPaletteEntries("edge-api", paletteInputs({
      workflows: [],
      deployments: [
        { uid: "d1", name: "edge-api", url: "edge-api-1.vercel.app", meta: { githubCommitMessage: "Bump" } },
        { uid: "d2", name: "edge-api", url: "edge-api-2.vercel.app", meta: { githubCommitMessage: "Bump" } },
        { uid: "d3", name: "edge-api", url: null },
      ],
      renderServices: [{ id: "s1", name: "edge-api", type: "web_service" }],
      emails: [],
      koyebApps: [{ id: "a1", name: "edge-api" }],
    }));
    expect(entries.map((e) => e.title)).toEqual(Array(5).fill("edge-api"));
    expect(entries.map((e) => e.subtitle)).toEqual([
      "Vercel · Deployment edge-api-1.vercel.app · Bump",
      "Vercel · Deployment edge-api-2.vercel.app · Bump",
      "Vercel · Deployment d3",
      "Render · web_service",
      "Koyeb · App",
    ]);
  });

  it("keeps five per provider and twelve in all", () => {
    const many = (prefix: string) => Array.from({ length: 6 }, (_, i) => `${prefix}${i}`);
    const entries = buildPaletteEntries("zz", paletteInputs({
      workflows: [],
      deployments: many("d").map((uid) => ({ uid, name: `zz-${uid}` })),
      renderServices: many("s").map((id) => ({ id, name: `zz-${id}` })),
      emails: many("e").map((id) => ({ id, to: [`zz-${id}@x.io`] })),
      koyebApps: many("a").map((id) => ({ id, name: `zz-${id}` })),
    }));
    expect(entries.map((e) => e.id)).toEqual([
      ...["v-d0", "v-d1", "v-d2", "v-d3", "v-d4"],
      ...["r-s0", "r-s1", "r-s2", "r-s3", "r-s4"],
      ...["m-e0", "m-e1"],
    ]);
  });

  it("has nothing to offer with empty inputs and no matching view", () => {
    expect(buildPaletteEntries("zzz", none)).toEqual([]);
  });
});

it.each([
  ["", "Empieza a escribir para buscar..."],
  ["  ", "Sin resultados para “  ”"],
  ["abc", "Sin resultados para “abc”"],
])("empty result text for %j", (query, text) => {
  expect(emptyResultText(query)).toBe(text);
});

it.each([
  [{ key: "k", ctrlKey: true, metaKey: false }, true],
  [{ key: "k", ctrlKey: false, metaKey: true }, true],
  [{ key: "K", ctrlKey: true, metaKey: false }, false],
  [{ key: "k", ctrlKey: false, metaKey: false }, false],
])("toggle key %j → %s", (event, toggles) => {
  expect(isPaletteToggle(event)).toBe(toggles);
});

it.each<[string, number, string, number, number | null]>([
  ["Down moves to the next", 0, "ArrowDown", 3, 1],
  ["Down stays on the last", 2, "ArrowDown", 3, 2],
  ["Up moves to the previous", 2, "ArrowUp", 3, 1],
  ["Up stays on the first", 0, "ArrowUp", 3, 0],
  ["a list of none has nothing to move", -1, "ArrowDown", 0, null],
  ["other keys are the field's", 1, "ArrowLeft", 3, null],
])("highlight: %s", (_case, index, key, count, moved) => {
  expect(movedHighlight(index, key, count)).toBe(moved);
});

it.each([
  ["Linux x86_64", "Ctrl K"],
  ["", "Ctrl K"],
  ["MacIntel", "⌘K"],
])("shortcut hint on %j reads %j", (platform, hint) => {
  expect(toggleHint(platform)).toBe(hint);
});
