// End-to-end harness: builds the document once, serves it on loopback, starts the mock
// providers when they are in the tree, and drives Debian's chromium with a fake host.
import { spawnSync } from "node:child_process";
import { createHash } from "node:crypto";
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, renameSync, rmSync, statSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { extname, join, normalize, resolve, sep } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { chromium } from "playwright-core";
import { createFakeHost, fakeHostPageScript } from "./fakeHost.mjs";

const uiDir = fileURLToPath(new URL("..", import.meta.url));
const repoDir = resolve(uiDir, "..");
export const artifactsDir = join(uiDir, "e2e", "artifacts");

const CHROMIUM_ARGS = [
  "--no-sandbox",
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
];

function filesUnder(dir) {
  return readdirSync(dir, { withFileTypes: true, recursive: true })
    .filter((entry) => entry.isFile())
    .map((entry) => join(entry.parentPath, entry.name))
    .sort();
}

/** Names, sizes and times of every input of the build: a changed source means a new build. */
function sourceFingerprint() {
  const inputs = [
    ...filesUnder(join(uiDir, "src")),
    ...filesUnder(join(uiDir, "public")),
    join(uiDir, "index.html"),
    join(uiDir, "vite.config.ts"),
    join(uiDir, "fontPreload.ts"),
    join(uiDir, "prepaintEntry.ts"),
    join(uiDir, "package-lock.json"),
    join(repoDir, "config", "origins.json"),
  ];
  const hash = createHash("sha256");
  for (const file of inputs) {
    const { size, mtimeMs } = statSync(file);
    hash.update(`${file}\0${size}\0${mtimeMs}\n`);
  }
  return hash.digest("hex").slice(0, 16);
}

/**
 * The built document. TORVANE_E2E_DIST names a ready build; otherwise one build per source
 * state is kept in the temp dir, so the test files of one run share it.
 */
export function ensureDocument() {
  if (process.env.TORVANE_E2E_DIST) return process.env.TORVANE_E2E_DIST;
  const dist = join(tmpdir(), `torvane-e2e-dist-${sourceFingerprint()}`);
  if (existsSync(join(dist, "index.html"))) return dist;
  const staging = `${dist}.${process.pid}`;
  const build = spawnSync("npx", ["vite", "build", "--logLevel", "warn", "--outDir", staging, "--emptyOutDir"], {
    cwd: uiDir,
    encoding: "utf8",
  });
  if (build.status !== 0) throw new Error(`document build failed:\n${build.stdout}\n${build.stderr}`);
  try {
    renameSync(staging, dist);
  } catch {
    rmSync(staging, { recursive: true, force: true }); // another run finished the same build first
  }
  pruneOldDocuments(dist);
  return dist;
}

/** Drops builds of earlier source states; an hour's grace leaves a parallel run's build alone. */
function pruneOldDocuments(keep) {
  const hourAgo = Date.now() - 3600_000;
  for (const entry of readdirSync(tmpdir(), { withFileTypes: true })) {
    const path = join(tmpdir(), entry.name);
    if (!entry.isDirectory() || !entry.name.startsWith("torvane-e2e-dist-") || path === keep) continue;
    if (statSync(path).mtimeMs < hourAgo) rmSync(path, { recursive: true, force: true });
  }
}

const CONTENT_TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript",
  ".css": "text/css",
  ".svg": "image/svg+xml",
  ".png": "image/png",
  ".woff": "font/woff",
  ".woff2": "font/woff2",
  ".json": "application/json",
};

/** A static server for one folder on 127.0.0.1; unknown paths get the entry document. */
export async function serveDocument(dir) {
  const root = resolve(dir);
  const server = createServer((req, res) => {
    const path = decodeURIComponent(new URL(req.url, "http://x").pathname);
    let file = normalize(join(root, path));
    if (!file.startsWith(root + sep) || !existsSync(file) || statSync(file).isDirectory()) file = join(root, "index.html");
    res.writeHead(200, { "content-type": CONTENT_TYPES[extname(file)] ?? "application/octet-stream" });
    res.end(readFileSync(file));
  });
  await new Promise((done) => server.listen(0, "127.0.0.1", done));
  return { url: `http://127.0.0.1:${server.address().port}/`, close: () => new Promise((done) => server.close(done)) };
}

const mockServerScript = join(repoDir, "tools", "mock-providers", "server.mjs");

/**
 * Starts the mock providers in this process on free loopback ports when they are in the tree.
 * Returns null without them; the fake host then answers from small fixtures.
 */
export async function startMockProviders() {
  if (!existsSync(mockServerScript)) return null;
  const { startMockProviders: start, PROVIDERS } = await import(pathToFileURL(mockServerScript).href);
  return start({ ports: Object.fromEntries(PROVIDERS.map((id) => [id, 0])) });
}

/**
 * Opens the document in a fresh chromium profile with a fake host. With `seenOnboarding` it
 * resolves once the shell (the sidebar) is drawn, so a test can go straight to a view.
 * `reducedMotion: "reduce"` opens it as for a user whose system asks for less motion.
 * @param {{ tokens?: Record<string,string>, seenOnboarding?: boolean, mockProviders?: boolean, viewport?: {width:number,height:number}, reducedMotion?: "reduce" | "no-preference" }} options
 */
export async function startApp({
  tokens = {},
  seenOnboarding = false,
  mockProviders = true,
  viewport,
  reducedMotion = "no-preference",
} = {}) {
  const dist = ensureDocument();
  const server = await serveDocument(dist);
  const mocks = mockProviders ? await startMockProviders() : null;
  const host = createFakeHost({ tokens, mockOrigins: mocks?.origins ?? null });
  const profileDir = mkdtempSync(join(tmpdir(), "torvane-e2e-profile-"));
  const context = await chromium.launchPersistentContext(profileDir, {
    executablePath: "/usr/bin/chromium",
    headless: true,
    args: CHROMIUM_ARGS,
    viewport: viewport ?? { width: 1200, height: 800 },
    reducedMotion,
  });
  const errors = [];
  const page = context.pages()[0] ?? (await context.newPage());

  let seeds = 0;
  const app = {
    page,
    context,
    host,
    mocks,
    /** Uncaught errors of the page so far. */
    errors,
    baseUrl: server.url,
    /** The browser's throw-away profile folder (its command line names it). */
    profileDir,
    /**
     * Waits, for at most `timeoutMs`, until `holds()` is true of what the test sees outside the
     * page (the fake host's calls, sent notifications); the caller asserts on it afterwards.
     */
    async until(holds, timeoutMs) {
      for (const end = Date.now() + timeoutMs; !holds() && Date.now() < end; ) await page.waitForTimeout(50);
    },
    /** Saves a full-window picture as artifacts/{name}.png for a person to look at. */
    async screenshot(name) {
      mkdirSync(artifactsDir, { recursive: true });
      const path = join(artifactsDir, `${name}.png`);
      await page.screenshot({ path });
      return path;
    },
    /** Presses a sidebar row, waits for its view to settle and saves a picture of it. */
    async openView(viewId, shotName = `view-${viewId}`) {
      await page.click(`.sidebar [data-view="${viewId}"]`);
      await page.waitForSelector(`.sidebar [data-view="${viewId}"].nav-row--active`);
      await page.waitForTimeout(450); // the fade out and in of the view switcher
      return this.screenshot(shotName);
    },
    /**
     * Reloads the document with these local storage entries written as it starts. Written from a
     * test first, they could be overwritten by a delayed save of the document still open.
     */
    async reloadWith(entries) {
      const mark = `torvane-e2e-seeded-${++seeds}`;
      await page.addInitScript(
        ([once, items]) => {
          if (sessionStorage.getItem(once)) return;
          sessionStorage.setItem(once, "1");
          for (const [key, value] of Object.entries(items)) localStorage.setItem(key, value);
        },
        [mark, entries],
      );
      await page.reload();
    },
    async close() {
      await context.close().catch(() => {});
      await Promise.all([server.close(), mocks?.close()]);
      rmSync(profileDir, { recursive: true, force: true });
      // A call the real host would refuse fails the test that made it, whatever it asserted.
      if (host.contractFaults.length > 0) {
        const faults = host.contractFaults.map(({ fault }) => fault).join("\n");
        throw new Error(`the document called the host outside config/bridge-contract.json:\n${faults}`);
      }
    },
  };

  try {
    await context.exposeFunction("__torvaneFakeHostCall", (cmd, args) => host.handle(cmd, args));
    host.attach((id, message) => page.evaluate(([to, body]) => window.__torvaneFakeDeliver(to, body), [id, message]));
    await context.addInitScript(fakeHostPageScript, { seenOnboarding });
    page.on("pageerror", (error) => errors.push(String(error)));
    await page.goto(server.url);
    if (seenOnboarding) await page.locator(".sidebar").waitFor();
  } catch (error) {
    await app.close(); // the server and the mocks too, or the test file would never end
    throw error;
  }
  return app;
}
