// Requests per hour that the dashboard sends to the mock providers, by moment: shown with nothing
// in flight, shown with a Vercel build running, and hidden (the window minimised) with nothing in
// flight. Each build named on the command line is measured in turn, in the same run, so the first
// (the build before a change) is the baseline of the others. Runs inside a private session:
//   host/tests/support/headless-session.sh --wm --keyring -- node bench/polling_requests.mjs <minutes per moment> <torvane binary>...
const [minutesArg = "5", ...binaries] = process.argv.slice(2);
const spanMs = Number(minutesArg) * 60_000;
if (!(spanMs > 0) || binaries.length === 0) throw new Error("usage: polling_requests.mjs <minutes per moment> <torvane binary>...");

const PROVIDERS = ["vercel", "render", "resend", "koyeb", "github"];
const TOKEN = "bench-polling-token";
/** Time for the dashboard to settle into its polling before a span is counted. */
const SETTLE_MS = 20_000;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function ask(origin, method, path, body) {
  const response = await fetch(`${origin}${path}`, {
    method,
    headers: { Authorization: `Bearer ${TOKEN}`, ...(body ? { "Content-Type": "application/json" } : {}) },
    ...(body ? { body: JSON.stringify(body) } : {}),
  });
  if (!response.ok) throw new Error(`${method} ${path}: ${response.status}`);
  return response.status === 204 ? null : response.json();
}

/** Ends every build the mocks start with at the provider, so that "quiet" is quiet. */
async function quieten({ origins }) {
  const { deployments } = await ask(origins.vercel, "GET", "/v6/deployments?limit=100");
  for (const d of deployments.filter((x) => ["BUILDING", "QUEUED", "INITIALIZING"].includes(x.readyState))) {
    await ask(origins.vercel, "PATCH", `/v12/deployments/${d.uid}/cancel`);
  }
  for (const { service } of await ask(origins.render, "GET", "/v1/services?limit=100")) {
    for (const { deploy } of await ask(origins.render, "GET", `/v1/services/${service.id}/deploys?limit=100`)) {
      if (/in_progress|queued|created/.test(deploy.status)) await ask(origins.render, "POST", `/v1/services/${service.id}/deploys/${deploy.id}/cancel`);
    }
  }
}

/** Requests each mock answered during `spanMs`, scaled to an hour. */
async function countSpan({ origins }) {
  await Promise.all(PROVIDERS.map((id) => fetch(`${origins[id]}/__mock/requests`, { method: "POST" })));
  await sleep(spanMs);
  const counts = await Promise.all(PROVIDERS.map(async (id) => [id, await (await fetch(`${origins[id]}/__mock/requests`)).json()]));
  const perHour = (n) => Math.round((n * 3_600_000) / spanMs);
  return Object.fromEntries(counts.map(([id, c]) => [id, { requests: perHour(c.requests), notModified: perHour(c.notModified) }]));
}

async function measure(binary) {
  process.env.TORVANE_E2E_APP_BIN = binary;
  const { passOnboarding, startSuite, storeToken } = await import(`../ui/e2e-app/harness.mjs?${encodeURIComponent(binary)}`);
  const suite = await startSuite("polling-requests");
  try {
    for (const id of PROVIDERS) storeToken(id, TOKEN);
    await quieten(suite.mocks);
    const app = await suite.launch();
    await passOnboarding(app);
    await sleep(SETTLE_MS);
    const shown = await countSpan(suite.mocks);

    const { deployments } = await ask(suite.mocks.origins.vercel, "GET", "/v6/deployments?limit=100");
    const source = deployments.find((d) => d.readyState === "READY");
    const build = await ask(suite.mocks.origins.vercel, "POST", "/v13/deployments", { name: source.name, deploymentId: source.uid });
    await sleep(SETTLE_MS);
    const inFlight = await countSpan(suite.mocks);
    await ask(suite.mocks.origins.vercel, "PATCH", `/v12/deployments/${build.id}/cancel`);

    await app.minimize();
    await sleep(SETTLE_MS);
    const hidden = await countSpan(suite.mocks);
    return { shown, inFlight, hidden };
  } finally {
    await suite.close();
  }
}

const total = (moment) => Object.values(moment).reduce((sum, c) => sum + c.requests, 0);
const line = (moment) => PROVIDERS.map((id) => `${id} ${moment[id].requests}${moment[id].notModified ? ` (${moment[id].notModified} × 304)` : ""}`).join(", ");

const results = [];
for (const binary of binaries) results.push({ binary, ...(await measure(binary)) });
const [baseline] = results;
console.log(`requests per hour, ${minutesArg} min per moment; ratios against ${baseline.binary}`);
for (const r of results) {
  console.log(`\n${r.binary}`);
  for (const moment of ["shown", "inFlight", "hidden"]) {
    const ratio = (total(r[moment]) / Math.max(total(baseline[moment]), 1)).toFixed(2);
    console.log(`  ${moment.padEnd(8)} ${String(total(r[moment])).padStart(6)} (${ratio}×)  ${line(r[moment])}`);
  }
}
