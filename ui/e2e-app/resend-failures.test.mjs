// Resend's console when its provider fails: the table of tabs for failures.mjs.
import { failureJourneys } from "./failures.mjs";

failureJourneys({
  provider: "resend",
  label: "Resend",
  tabs: [
    { tab: "Overview", shows: "2 API keys · 3 domains · 2 audiences" },
    { tab: "Emails", shows: "customer1@example.com" },
    { tab: "Domains", shows: "mail.acme.dev" },
    { tab: "API Keys", shows: "Desktop monitor (read)" },
    { tab: "Audiences", shows: "Registered Users" },
  ],
});
