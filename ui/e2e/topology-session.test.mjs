import assert from "node:assert/strict";
import { readFileSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { startApp } from "./harness.mjs";
import { connectNodes, storedWorkflow as stored, storedWorkflowOnce as storedOnce } from "./workflowSteps.mjs";

// A whole workflow session as a user goes through it: create, build, probe, alert, tune,
// export, delete, import back.

const TIMEOUT = { timeout: 60_000 };
// Nothing listens on the discard port: probes of it fail at once.
const CLOSED = "http://127.0.0.1:9/health";

async function headerMenu(page, item) {
  // The menu button sits under the toasts' corner: an alert toast still on screen would take the click.
  // A toast holds its timer while the pointer is on it, as for a reader, and one can open right
  // under the pointer left by an earlier click: the pointer moves to the sidebar first.
  await page.mouse.move(10, 400);
  await page.locator(".swal2-toast").waitFor({ state: "detached", timeout: 30_000 });
  await page.getByRole("button", { name: "Menú del workflow" }).click();
  await page.getByRole("menuitem", { name: item }).click();
}

describe("a workflow session", () => {
  let app;
  let exported;
  before(async () => {
    app = await startApp({ seenOnboarding: true, tokens: { render: "rnd_t" } });
    await app.openView("topology", "topology-session-0-empty");
  });
  after(() => app?.close());

  test("creating the first workflow opens it with the welcome, once", async () => {
    const { page } = app;
    await page.getByRole("button", { name: "Crear mi primer workflow" }).click();
    await page.getByPlaceholder("Mi workflow").fill("  Tienda  ");
    await page.getByPlaceholder("Opcional").fill("La tienda en línea");
    await page.getByRole("button", { name: "Crear", exact: true }).click();
    await page.getByRole("heading", { name: "Bienvenido a Workflow Topology" }).waitFor();
    await app.screenshot("topology-session-1-welcome");
    await page.getByRole("button", { name: "Entendido" }).click();
    assert.equal(await page.evaluate(() => localStorage.getItem("torvane-onboarding-seen")), "true");
    assert.equal(await page.locator(".editor-header__name").textContent(), "Tienda");
    // Back and in again: no second welcome.
    await page.getByRole("button", { name: "Volver a Workflows" }).click();
    await page.locator(".workflow-card").click();
    await page.locator(".workflow-canvas").waitFor();
    assert.equal(await page.locator(".welcome-overlay").count(), 0);
  });

  test("nodes from the palette are probed against the mock endpoints and summed up", TIMEOUT, async () => {
    const { page } = app;
    const render = page.locator('.resource-palette__group[data-provider="render"]');
    for (const name of ["storefront", "checkout-api"]) {
      await render.locator(".resource-palette__row", { hasText: name }).locator(".resource-palette__add").click();
    }
    await page.getByRole("button", { name: "Externo — Agregar URL" }).click();
    await page.getByLabel("URL de la API externa").fill(CLOSED);
    await page.getByRole("button", { name: "Add" }).click();
    await page.locator(".react-flow__node").nth(2).waitFor();

    await page.getByRole("button", { name: "Refresh" }).click();
    const workflow = await storedOnce(page, (w) => w.nodes.length === 3 && w.nodes.every((node) => node.lastChecked));
    // checkout-api answers 503: a new node expects a status that says the service works.
    assert.deepEqual(
      workflow.nodes.map((node) => [node.resourceName, node.health]),
      [
        ["storefront", workflow.nodes[0].latencyMs < 500 ? "healthy" : "degraded"],
        ["checkout-api", "unhealthy"],
        [CLOSED, "unhealthy"],
      ],
    );
    const bar = await page.locator(".status-bar").innerText();
    assert.match(bar, /Errors\s*2/);
    assert.match(bar, /Status\s*2 unhealthy/);
    assert.match(await page.locator(".report-panel").innerText(), /3\s*Services/);

    // Apart first: "+" drops nodes at random points, where they may overlap.
    await page.getByRole("button", { name: "Auto-layout" }).click();
    await page.getByRole("button", { name: "Fit view" }).click();
    await page.waitForTimeout(400);
    await page.locator(".react-flow__node", { hasText: "storefront" }).click();
    const inspector = page.getByRole("complementary", { name: "Inspector de nodo" });
    await inspector.waitFor();
    assert.match(await inspector.innerText(), /Latencia\s*\d+ ms/i);
    await app.screenshot("topology-session-2-probed");
  });

  test("an edge with alerts on raises the target's downtime", TIMEOUT, async () => {
    const { page } = app;
    const { nodes } = await stored(page);
    // With the side panels hidden the canvas is wide enough that its toolbar covers no node.
    await page.getByRole("button", { name: "Ocultar paneles" }).click();
    await page.getByRole("button", { name: "Fit view" }).click();
    await page.waitForTimeout(400);
    await connectNodes(page, nodes[0].id, nodes[2].id);
    await page.getByRole("button", { name: "Mostrar paneles" }).click();
    await page.getByRole("button", { name: "Fit view" }).click();
    await page.waitForTimeout(400);

    await page.locator(".react-flow__edge").click();
    const inspector = page.getByRole("complementary", { name: "Inspector de arista" });
    await inspector.waitFor();
    await inspector.getByRole("switch", { name: "Activar alertas" }).click();
    await inspector.locator('input[type="number"]').fill("750");
    await inspector.getByRole("radio", { name: /Base de datos/ }).click();
    let workflow = await storedOnce(page, (w) => w.edges[0]?.latencyThresholdMs === 750);
    assert.deepEqual(
      [workflow.edges[0].alertEnabled, workflow.edges[0].downtimeAlert, workflow.edges[0].connectionType],
      [true, true, "database"],
    );

    // The closed port's node is down on every pass; alerts are on now, so each pass records it.
    await page.getByRole("button", { name: "Refresh" }).click();
    await page.getByRole("button", { name: "Refresh" }).click();
    workflow = await storedOnce(page, (w) => w.edges[0].edgeStatus === "unhealthy");
    assert.match(await inspector.innerText(), /Conexión caída o con timeouts\./);
    await app.screenshot("topology-session-3-edge");
    await page.locator(".swal2-title", { hasText: `${CLOSED} está caído` }).waitFor(TIMEOUT);
    await app.screenshot("topology-session-4-alert");
  });

  test("settings store their choices at once; Guardar confirms for a moment", TIMEOUT, async () => {
    const { page } = app;
    await headerMenu(page, "Ajustes");
    const drawer = page.getByRole("dialog", { name: "Ajustes" });
    await drawer.getByLabel("Intervalo de refresh").selectOption({ label: "Manual" });
    await drawer.getByRole("radio", { name: "#4ae176" }).click();
    await drawer.getByRole("switch", { name: "Activar alertas del sistema" }).click();
    assert.equal(await drawer.getByRole("switch", { name: "Alerta si cualquier nodo pasa a unhealthy" }).getAttribute("aria-checked"), "true");
    // The display switches act on the canvas at once, and back.
    for (const [name, shown] of [
      ["Mostrar badges de salud en nodos", ".service-node__pill"],
      ["Mostrar latencia en aristas", ".flow-edge__latency"],
    ]) {
      await page.locator(shown).first().waitFor({ state: "visible" });
      await drawer.getByRole("switch", { name }).click();
      await page.locator(shown).first().waitFor({ state: "hidden" });
      await drawer.getByRole("switch", { name }).click();
      await page.locator(shown).first().waitFor({ state: "visible" });
    }
    await app.screenshot("topology-session-5-settings");
    const workflow = await storedOnce(page, (w) => w.settings.pollingIntervalMs === 0 && w.settings.alertsEnabled);
    assert.deepEqual([workflow.settings.color, workflow.settings.globalLatencyThresholdMs], ["#4ae176", 2000]);
    await drawer.getByRole("button", { name: "Cerrar" }).click();

    await page.getByRole("button", { name: "Guardar" }).click();
    await page.getByRole("button", { name: "Guardado" }).waitFor();
    await page.getByRole("button", { name: "Guardar" }).waitFor();
  });

  test("the exported file is the stored workflow, and it can be imported back after deleting", TIMEOUT, async () => {
    const { page } = app;
    const [download] = await Promise.all([page.waitForEvent("download"), headerMenu(page, "Exportar JSON")]);
    const workflow = await stored(page);
    assert.equal(download.suggestedFilename(), `workflow-${workflow.id}.json`);
    exported = readFileSync(await download.path(), "utf8");
    assert.deepEqual(JSON.parse(exported), workflow);

    await page.getByRole("button", { name: "Volver a Workflows" }).click();
    const card = page.locator(".workflow-card");
    assert.match(await card.innerText(), /3 servicios/);
    await card.getByRole("button", { name: "Menú del workflow" }).click();
    await page.getByRole("menuitem", { name: "Eliminar" }).click();
    await page.locator(".swal2-title", { hasText: '¿Eliminar "Tienda"?' }).waitFor();
    await page.locator(".swal2-confirm").click();
    await page.getByText("No tienes workflows todavía").waitFor();

    const dir = tmpdir();
    const notWorkflow = join(dir, `torvane-not-a-workflow-${process.pid}.json`);
    writeFileSync(notWorkflow, JSON.stringify({ hello: "world" }));
    await page.getByTestId("workflow-import").setInputFiles(notWorkflow);
    await page.locator(".swal2-title", { hasText: "No se pudo importar el workflow" }).waitFor();
    assert.equal(await page.locator(".workflow-card").count(), 0);

    const file = join(dir, `torvane-export-${process.pid}.json`);
    writeFileSync(file, exported);
    await page.getByTestId("workflow-import").setInputFiles(file);
    await card.waitFor();
    assert.match(await card.innerText(), /Tienda[\s\S]*La tienda en línea[\s\S]*3 servicios/);
    const imported = await storedOnce(page, (w) => w.id !== workflow.id);
    assert.deepEqual(imported.nodes.map((node) => node.latencyHistory), workflow.nodes.map((node) => node.latencyHistory));
    await app.screenshot("topology-session-6-imported");
  });

  test("the command palette opens a workflow by its name", async () => {
    const { page } = app;
    // The palette lives in the Settings view's top bar.
    await app.openView("settings");
    await page.keyboard.press("Control+k");
    await page.getByPlaceholder("Buscar deployments, servicios, emails...").fill("tienda");
    await page.locator('.palette__row[data-entry^="w-"]').click();
    await page.locator(".editor-header__name", { hasText: "Tienda" }).waitFor();
    assert.deepEqual(app.errors, []);
  });
});
