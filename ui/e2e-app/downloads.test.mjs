// Files the document offers, in the real window: an export the user clicks is saved in the
// download folder, the canvas picture too, which starts once drawn, well after the click; a
// download the page starts by itself (from a timer, in a window the user has not touched) is
// refused. WebDriver's execute script runs without a user gesture, as a page's own script would.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { openView, passOnboarding, startSuite } from "./harness.mjs";
import { waitFor } from "./webdriver.mjs";

// The session's home has no user-dirs.dirs: the host saves into ~/Downloads.
const downloads = join(process.env.HOME ?? "", "Downloads");
const saved = () => (existsSync(downloads) ? readdirSync(downloads).sort() : []);

/**
 * Clicks `element` through the X server, as the user's mouse does: the window gets the event
 * from GTK. WebDriver's own clicks reach the page without passing through GTK.
 */
async function clickThroughX(app, element) {
  const [x, y] = await app.execute(
    "const box = arguments[0].getBoundingClientRect(); return [Math.round(box.x + box.width / 2), Math.round(box.y + box.height / 2)];",
    element,
  );
  const window = execFileSync("xdotool", ["search", "--onlyvisible", "--name", "^Torvane$"], { encoding: "utf8" }).trim().split("\n")[0];
  execFileSync("xdotool", ["mousemove", "--window", window, String(x), String(y), "click", "1"]);
}

/** Starts a download of a small text from a timer: no user gesture is behind it. */
const DOWNLOAD_FROM_TIMER = `
  setTimeout(() => {
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob(["sin gesto"], { type: "text/plain" }));
    link.download = arguments[0];
    document.body.append(link);
    link.click();
    link.remove();
  }, 0);`;

describe("downloads", () => {
  let suite;
  let app;
  let workflowId;
  before(async () => {
    suite = await startSuite("downloads");
    app = await suite.launch();
    await passOnboarding(app);
    await openView(app, "Topología");
    await app.click(await app.byRole("button", "Crear mi primer workflow"));
    await app.type(await app.byPlaceholder("Mi workflow"), "Tienda");
    await app.click(await app.byRole("button", "Crear"));
    await app.click(await app.byRole("button", "Entendido"));
    await waitFor("the stored workflow", async () => {
      workflowId = await app.execute('return JSON.parse(localStorage.getItem("torvane-workflows") ?? "null")?.state.activeWorkflowId ?? null;');
      return workflowId !== null;
    });
  });
  after(() => suite?.close());

  async function exportJson() {
    await app.click(await app.byRole("button", "Menú del workflow"));
    await app.click(await app.byRole("menuitem", "Exportar JSON"));
  }

  test("the workflow's JSON and PNG exports a click starts are saved", async () => {
    await exportJson();
    const json = `workflow-${workflowId}.json`;
    await waitFor("the JSON export in the download folder", () => saved().includes(json));
    await waitFor("the export written out", () => JSON.parse(readFileSync(join(downloads, json), "utf8")).name === "Tienda");

    // The picture is drawn before it is offered, so WebKit no longer counts it as the click's.
    await clickThroughX(app, await app.byRole("button", "Export PNG"));
    await waitFor("the PNG export in the download folder", () => saved().includes(`workflow-${workflowId}.png`), { timeoutMs: 30_000 });
  });

  test("a download no user gesture started is refused", async () => {
    // A start of its own: no click or key press in this window yet, as for a page's own script.
    await suite.quit(app);
    app = await suite.launch();
    await app.execute(DOWNLOAD_FROM_TIMER, "sin-gesto.txt");
    // A click's export after it goes the same way: once it is saved, the first had its turn.
    await app.byText("System Overview");
    await openView(app, "Topología");
    await exportJson();
    await waitFor("the second JSON export", () => saved().includes(`workflow-${workflowId} (1).json`));
    assert.deepEqual(
      saved().filter((name) => name.startsWith("sin-gesto")),
      [],
    );
  });
});
