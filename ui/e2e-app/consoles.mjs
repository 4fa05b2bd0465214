// The five consoles as the real-window failure journeys walk them: each tab with a text its data
// draws, and, where a tab needs more than a press of its label, the steps that reach it.
import { openTab } from "./harness.mjs";

const REPO = "octocat/acme-web";

/**
 * `provider` (the mock's id, the stored token's) and `label` (its name in the sidebar and the
 * panel); `tabs`: rows of `tab` (its label), `shows` (a text its data draws) and, where needed,
 * `before` (steps with the provider answering, after which it fails), `reach` (in place of
 * pressing the tab), `pick` (steps before `shows` is drawn), `back` (what it draws before `pick`).
 */
export const CONSOLES = {
  vercel: {
    provider: "vercel",
    label: "Vercel",
    tabs: [
      { tab: "Overview", shows: "20 total" },
      { tab: "Deployments", shows: "Fix header layout on mobile" },
      { tab: "Projects", shows: "acme-web" },
      {
        tab: "Env Vars",
        shows: "DATABASE_URL",
        back: "Select a project to view its environment variables",
        async pick(app) {
          await app.click(await app.byRole("button", "Select project"));
          await app.click(await app.byRole("option", "acme-web", { exact: false }));
        },
      },
    ],
  },
  render: {
    provider: "render",
    label: "Render",
    tabs: [
      { tab: "Overview", shows: "ops@acme.dev · Team" },
      { tab: "Services", shows: "nightly-report" },
      { tab: "Deployments", shows: "Fix checkout rounding" },
    ],
  },
  resend: {
    provider: "resend",
    label: "Resend",
    tabs: [
      { tab: "Overview", shows: "2 API keys · 3 domains · 2 audiences" },
      { tab: "Emails", shows: "customer1@example.com" },
      { tab: "Domains", shows: "mail.acme.dev" },
      { tab: "API Keys", shows: "Desktop monitor (read)" },
      { tab: "Audiences", shows: "Registered Users" },
    ],
  },
  koyeb: {
    provider: "koyeb",
    label: "Koyeb",
    tabs: [
      { tab: "Overview", shows: "3 apps · 5 services" },
      { tab: "Apps", shows: "shop" },
      { tab: "Deployments", shows: "Add metrics endpoint" },
      { tab: "Secrets", shows: "ghcr-pull" },
    ],
  },
  github: {
    provider: "github",
    label: "GitHub",
    tabs: [
      { tab: "Repos", shows: REPO },
      {
        // Branches are a repository's: picked from the list, which loads before the provider fails.
        tab: "Branches",
        shows: "develop",
        async before(app) {
          await openTab(app, "Repos");
          await app.byText(REPO, { timeoutMs: 20_000 });
        },
        async reach(app) {
          await app.click(await app.byRole("button", REPO, { exact: false }));
          await app.byText(`Branches — ${REPO}`, { exact: false });
        },
      },
    ],
  },
};
