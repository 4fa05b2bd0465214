// Files the document offers, in the real window: an export the user clicks is saved in the
// download folder, the canvas picture too, which starts once drawn, well after the click; a
// download the page starts by itself (from a timer, in a window the user has not touched) is
// refused. WebDriver's execute script runs without a user gesture, as a page's own script would.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { copyFileSync, existsSync, mkdirSync, readdirSync, readFileSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { after, before, describe, test } from "node:test";
import { clickPastToasts, openView, passOnboarding, startSuite } from "./harness.mjs";
import { storedEdge, storedNode, storedWorkflows } from "../e2e/storedWorkflow.mjs";
import { waitFor } from "./webdriver.mjs";

// The session's home has no user-dirs.dirs: the host saves into ~/Downloads.
const downloads = join(process.env.HOME ?? "", "Downloads");
const saved = () => (existsSync(downloads) ? readdirSync(downloads).sort() : []);

/**
 * Clicks `element` through the X server, as the user's mouse does: the window gets the event
 * from GTK. WebDriver's own clicks reach the page without passing through GTK. Like the user, it
 * waits for a toast lying over the element to close first.
 */
async function clickThroughX(app, element) {
  let centre;
  await waitFor("the element clear of toasts", async () => {
    centre = await app.execute(
      "const box = arguments[0].getBoundingClientRect(); const x = Math.round(box.x + box.width / 2), y = Math.round(box.y + box.height / 2); return arguments[0].contains(document.elementFromPoint(x, y)) ? [x, y] : null;",
      element,
    );
    return centre !== null;
  });
  const [x, y] = centre;
  const window = execFileSync("xdotool", ["search", "--onlyvisible", "--name", "^Torvane$"], { encoding: "utf8" }).trim().split("\n")[0];
  execFileSync("xdotool", ["mousemove", "--window", window, String(x), String(y), "click", "1"]);
}

/**
 * A file manager for the session: the desktop's default handler for folders, a script that writes
 * each folder it is asked to show to a file. The profile's own XDG dirs hold it, read at the start.
 */
function installFileManager(dataDir) {
  const shown = join(dataDir, "shown-folders.txt");
  const script = join(dataDir, "torvane-test-files.sh");
  writeFileSync(script, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${shown}'\n`, { mode: 0o755 });
  mkdirSync(join(dataDir, "applications"), { recursive: true });
  writeFileSync(
    join(dataDir, "applications", "torvane-test-files.desktop"),
    `[Desktop Entry]\nType=Application\nName=Archivos\nMimeType=inode/directory;\nExec=${script} %f\n`,
  );
  const configDir = join(dirname(dataDir), "config");
  mkdirSync(configDir, { recursive: true });
  writeFileSync(join(configDir, "mimeapps.list"), "[Default Applications]\ninode/directory=torvane-test-files.desktop\n");
  return () => (existsSync(shown) ? readFileSync(shown, "utf8").trim().split("\n") : []);
}

const workflowId = "wf-tienda";
const checkedAt = new Date().toISOString();
/**
 * A shop's three cards in an L, each of a health that glows in its own colour, so one edge runs
 * across and one turns down: the picture must hold both edges and every glow.
 */
const SHOP = storedWorkflows({
  id: workflowId,
  name: "Tienda",
  nodes: [
    storedNode(workflowId, { id: "web", label: "web", position: { x: 0, y: 0 }, health: "healthy", lastChecked: checkedAt }),
    storedNode(workflowId, { id: "api", label: "api", position: { x: 360, y: 0 }, health: "degraded", lastChecked: checkedAt }),
    storedNode(workflowId, { id: "db", label: "db", position: { x: 360, y: 220 }, health: "unhealthy", lastChecked: checkedAt }),
  ],
  edges: [storedEdge(workflowId, { id: "web-api", source: "web", target: "api" }), storedEdge(workflowId, { id: "api-db", source: "api", target: "db" })],
});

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
  let shownFolders;
  before(async () => {
    suite = await startSuite("downloads");
    shownFolders = installFileManager(suite.dataDir);
    app = await suite.launch();
    await passOnboarding(app);
    await app.execute('localStorage.setItem("torvane-workflows", arguments[0]); location.reload();', SHOP);
    await app.byText("System Overview");
    await openView(app, "Topología");
    await waitFor("the shop's cards on the canvas", async () => (await app.execute("return document.querySelectorAll('.react-flow__node').length;")) === 3);
  });
  after(() => suite?.close());

  async function exportJson() {
    await clickPastToasts(app, await app.byRole("button", "Menú del workflow"));
    await clickPastToasts(app, await app.byRole("menuitem", "Exportar JSON"));
  }

  test("the workflow's JSON and PNG exports a click starts are saved", async () => {
    await exportJson();
    const json = `workflow-${workflowId}.json`;
    await waitFor("the JSON export in the download folder", () => saved().includes(json));
    await waitFor("the export written out", () => JSON.parse(readFileSync(join(downloads, json), "utf8")).name === "Tienda");

    // The picture is drawn before it is offered, so WebKit no longer counts it as the click's.
    await clickThroughX(app, await app.byRole("button", "Export PNG"));
    await waitFor("the PNG export in the download folder", () => saved().includes(`workflow-${workflowId}.png`), { timeoutMs: 30_000 });
    // Kept beside the suite's screenshots, to be looked at.
    const png = join(downloads, `workflow-${workflowId}.png`);
    await waitFor("the PNG written out", () => readFileSync(png).subarray(1, 4).toString() === "PNG");
    copyFileSync(png, join(import.meta.dirname, "..", "..", "build", "test-results", "e2e-app", "downloads", "exported.png"));
  });

  test("a saved export's toast names it and shows its folder", async () => {
    await exportJson();
    const json = `workflow-${workflowId} (1).json`;
    await app.byText(`${json} · carpeta de descargas`);
    await app.click(await app.byRole("button", "Mostrar en carpeta"));
    await waitFor("the file manager asked to show a folder", () => shownFolders().length > 0);
    assert.deepEqual(shownFolders(), [downloads]);
    assert.deepEqual(await app.execute("return [...document.querySelectorAll('.toast')].map((toast) => toast.textContent).filter((text) => text.includes('No se pudo'));"), []);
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
    await waitFor("the third JSON export", () => saved().includes(`workflow-${workflowId} (2).json`));
    // Now the page hears of downloads: one it starts by itself again is refused, and says why.
    await app.execute(DOWNLOAD_FROM_TIMER, "sin-gesto-2.txt");
    await app.byText("No se guardó: la descarga no la pidió un clic tuyo en la ventana");
    assert.deepEqual(
      saved().filter((name) => name.startsWith("sin-gesto")),
      [],
    );
  });
});
