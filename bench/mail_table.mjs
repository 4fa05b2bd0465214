// Renders the Resend console's e-mail table with many rows and times what a user feels: opening
// the tab, narrowing it with the filter field, widening it back, and the frames while its body
// scrolls. The same steps with 20 e-mails run beside it as the baseline. The e-mails are all
// sent today, served in the provider's pages of at most 100: by default in Debian's chromium by
// the fake host, with --window in the real window of the test build by the mock provider,
// inside a private session.
//
//   node bench/mail_table.mjs [rows=1000] [rounds=5]
//   host/tests/support/headless-session.sh --wm --keyring -- node bench/mail_table.mjs --window
import { setTimeout as sleep } from "node:timers/promises";
import { answerJson, measureTable, printFigures, tableArgs } from "./console_table.mjs";

const { rows, rounds, inWindow } = tableArgs(process.argv);
const SUBJECTS = ["Your receipt", "Welcome aboard", "Receipt for order", "Password reset"];
const EVENTS = ["delivered", "delivered", "sent", "opened", "clicked", "bounced", "complained", "delivery_delayed"];
const FILTER = "receipt";

/**
 * E-mails newest first, all sent today: the console reads on past the first page only while the
 * e-mails are of today, so this is how a busy day fills the table.
 */
function emails(count) {
  const now = Date.now();
  const midnight = new Date(now).setHours(0, 0, 0, 0);
  const step = Math.min(60_000, Math.floor((now - midnight) / (count + 1)));
  return Array.from({ length: count }, (_, i) => ({
    id: `${String(i).padStart(8, "0")}-02e9-4d39-ad75-9611e0fcc33c`,
    to: [`customer${i}@example.com`],
    from: "Acme <billing@mail.acme.dev>",
    created_at: new Date(now - i * step).toISOString().replace("Z", "+00:00"),
    subject: `${SUBJECTS[i % SUBJECTS.length]} ${i}`,
    bcc: null,
    cc: null,
    reply_to: null,
    last_event: EVENTS[i % EVENTS.length],
    scheduled_at: null,
  }));
}

/**
 * Answers the list in pages as the provider does (`limit` of at most 100, `after` an id,
 * `has_more`); `settled()` resolves once no request has come for a second.
 */
function serveInChromium(app, count) {
  const list = emails(count);
  let lastRequest = Date.now();
  answerJson(app, "/emails", (url) => {
    lastRequest = Date.now();
    const limit = Math.min(100, Number(url.searchParams.get("limit") ?? 20));
    const after = url.searchParams.get("after");
    const start = after === null ? 0 : list.findIndex((e) => e.id === after) + 1;
    return { object: "list", has_more: start + limit < list.length, data: list.slice(start, start + limit) };
  });
  return {
    filtered: list.filter((e) => e.subject.toLowerCase().includes(FILTER)).length,
    settled: async () => {
      while (Date.now() - lastRequest < 1000) await sleep(250);
    },
  };
}

// The provider is paced at two requests a second: the pages take a while.
const TABLE = { provider: "resend", view: "resend", tab: "emails", rowSelector: "[data-email]", filter: FILTER, rounds, timeoutMs: 120_000 };

const measure = (count) => measureTable({ ...TABLE, count, inWindow, serveInChromium });
const base = await measure(20);
const many = await measure(rows);
printFigures(`mail_table${inWindow ? " (real window)" : ""}`, { rows, many, baseRows: 20, base, inWindow });
