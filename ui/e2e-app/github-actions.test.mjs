// GitHub Actions runs in the real window, through the host's proxy to the mock GitHub: the runs of
// the most recently pushed repository (acme-web), a status filter, a re-run followed to its end, a
// cancel GitHub refuses, and the error panel when GitHub fails.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { act, failureTexts, failureTitle, openTab, openView, passOnboarding, reloadWithoutCache, startSuite, storeToken, tabPanel } from "./harness.mjs";

const FAILED_RUN = "Fix the checkout total";
const RUNNING_RUN = "Add search by name";
const RUN_ROW = "[data-run]";

describe("GitHub Actions runs in the real window", () => {
  let suite;
  let app;
  before(async () => {
    suite = await startSuite("github-actions");
    storeToken("github", "ghp_e2e_actions");
    app = await suite.launch();
    await passOnboarding(app);
  });
  after(() => suite?.close());

  async function runsTab() {
    await openView(app, "GitHub");
    await openTab(app, "Runs");
    return tabPanel(app);
  }

  /** The row of the run whose commit line is `commit`. */
  async function runRow(commit) {
    return app.closest(await app.byText(commit, { within: await tabPanel(app) }), RUN_ROW);
  }

  test("the newest runs of the most recently pushed repository load", async () => {
    const panel = await runsTab();
    await app.byText("Runs (4)", { within: panel });
    const failed = await runRow(FAILED_RUN);
    await app.byText("failure", { within: failed });
    await app.byText("main", { within: failed });
    await app.byRole("button", "Re-run", { within: failed });
    await app.byRole("button", "Cancel", { within: await runRow(RUNNING_RUN) });
    await suite.screenshot(app, "runs");
  });

  test("a status filter asks GitHub for those runs only", async () => {
    const panel = await runsTab();
    await app.click(await app.byRole("button", "Failure", { within: panel }));
    await app.byText("Runs (1)", { within: panel });
    await runRow(FAILED_RUN);
    assert.equal((await app.findAllByText(RUNNING_RUN, { within: panel })).length, 0);
    await suite.screenshot(app, "failures-only");
    await app.click(await app.byRole("button", "All", { within: panel }));
    await app.byText("Runs (4)", { within: panel });
  });

  test("Re-run, confirmed, refreshes the list and follows the run to its end", async () => {
    await runsTab();
    await act(app, await app.byRole("button", "Re-run", { within: await runRow(FAILED_RUN) }), { confirm: true, what: "the re-run" });
    const rerun = await runRow(FAILED_RUN);
    await app.byText("(attempt 2)", { within: rerun });
    await app.byText("Siguiendo…", { within: rerun });
    await suite.screenshot(app, "rerun-followed");
    // The follower asks every 10 s; the mock's attempt ends on its third read.
    await app.byText("success", { within: await runRow(FAILED_RUN), timeoutMs: 60_000 });
    await app.gone("the follow mark", () => app.findAllByText("Siguiendo…"), { timeoutMs: 30_000 });
    await suite.screenshot(app, "rerun-ended");
  });

  test("Cancel of a run that ended meanwhile shows GitHub's refusal", async () => {
    await runsTab();
    const running = await runRow(RUNNING_RUN);
    const cancel = await app.byRole("button", "Cancel", { within: running });
    // Someone else cancels it first, so the list on screen still shows it running.
    const runId = await app.attribute(running, "data-run");
    const res = await fetch(`${suite.mocks.origins.github}/repos/octocat/acme-web/actions/runs/${runId}/cancel`, {
      method: "POST",
      headers: { authorization: "Bearer other" },
    });
    assert.equal(res.status, 202);
    await act(app, cancel, { confirm: true, what: "the cancel" });
    await app.byText("GitHub API error: 409: Cannot cancel a workflow run that is completed.", { within: await tabPanel(app) });
    await suite.screenshot(app, "cancel-refused");
  });

  test("GitHub failing shows the error panel in place of the runs", async () => {
    await suite.scenario("github", "server-error");
    try {
      await reloadWithoutCache(app);
      const panel = await runsTab();
      await app.byRole("alert", failureTitle("GitHub"), { exact: false, within: panel, timeoutMs: 60_000 });
      const texts = await failureTexts(app, "GitHub", panel);
      assert.ok(texts.some((text) => text.includes("GitHub respondió con el error 500")), texts.join("\n"));
      assert.equal((await app.findAllByText("Runs (4)", { within: panel })).length, 0);
      await suite.screenshot(app, "server-error");
    } finally {
      await suite.scenario("github", "ok");
    }
  });
});
