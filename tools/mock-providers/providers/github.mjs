// GitHub: the signed-in user, the repositories they own, each repository's branches and its
// Actions runs with their jobs, in pages announced by a `link` header; limits answered 403 with
// the rate-limit headers.
import { DAY, HOUR, MINUTE, emptyChunked, emptySized, iso, json, route, uuid } from "../http.mjs";

const DOCS = "https://docs.github.com/rest";

const REPOS = [
  ["acme-web", "TypeScript", true],
  ["edge-api", "Go", false],
  ["dashboard", "TypeScript", false],
  ["docs", "MDX", false],
  ["infra", "HCL", true],
  ["dotfiles", null, false],
];

export function createGithub({ now }) {
  const repos = REPOS.map(([name, language, isPrivate], i) => ({
    id: 1296270 + i,
    node_id: `MDEwOlJlcG9zaXRvcnkx${i}`,
    name,
    full_name: `octocat/${name}`,
    owner: { login: "octocat", id: 1, type: "User" },
    private: isPrivate,
    visibility: isPrivate ? "private" : "public",
    html_url: `https://github.com/octocat/${name}`,
    description: null,
    homepage: i === 0 ? "https://acme.dev" : null,
    mirror_url: null,
    license: isPrivate ? null : { key: "mit", name: "MIT License", spdx_id: "MIT" },
    language,
    default_branch: "main",
    stargazers_count: 40 - i * 5,
    pushed_at: iso(now - (i * 9 + 1) * HOUR),
    updated_at: iso(now - (i * 9 + 1) * HOUR),
    created_at: iso(now - (300 + i) * DAY),
  }));
  return {
    state: { repos, runs: repos.flatMap((repo, i) => runsOf(repo, i, now)) },
    routes,
    emptied: (state) => ({ ...state, repos: [], runs: [] }),
    errorBody: (status) => ({ message: status === 401 ? "Bad credentials" : "Server Error", documentation_url: DOCS, status: String(status) }),
    limitAnswer,
    limitWindow: 3600,
    // Its reads carry ETags and answer 304 to a matching If-None-Match.
    etags: true,
    // Every body streamed, in 4 KiB writes.
    framing: { sizedUpTo: 0, pieceBytes: 4096 },
  };
}

// Each repository's newest runs: [workflow, branch, status, conclusion, minutes ago, minutes taken].
const RUNS = [
  ["CI", "main", "completed", "failure", 40, 6],
  ["CI", "develop", "in_progress", null, 3, null],
  ["Deploy", "main", "completed", "success", 90, 4],
  ["CI", "main", "completed", "success", 180, 5],
];

const COMMITS = ["Fix the checkout total\n\nRound once, at the end.", "Add search by name", "Release 2.4.0", "Bump dependencies"];

function runsOf(repo, repoIndex, now) {
  // Only the two most recently pushed repositories run workflows; the others have none.
  if (repoIndex > 1) return [];
  return RUNS.map(([workflow, branch, status, conclusion, ago, took], i) => {
    const started = now - ago * MINUTE;
    const sha = (uuid(repo.id + i) + uuid(repo.id * 3 + i)).replace(/-/g, "").slice(0, 40);
    return {
      id: 30433642 + repoIndex * 100 + i,
      name: workflow,
      display_title: COMMITS[i].split("\n")[0],
      head_branch: branch,
      head_sha: sha,
      run_number: 560 - i,
      run_attempt: 1,
      event: "push",
      status,
      conclusion,
      workflow_id: 159038 + (workflow === "CI" ? 0 : 1),
      html_url: `${repo.html_url}/actions/runs/${30433642 + repoIndex * 100 + i}`,
      created_at: iso(started),
      run_started_at: iso(started),
      updated_at: iso(took === null ? now - MINUTE : started + took * MINUTE),
      actor: { login: "octocat", id: 1, type: "User" },
      head_commit: { id: sha, message: COMMITS[i], timestamp: iso(started - MINUTE), author: { name: "Octo Cat", email: "octocat@github.com" } },
      repository: { id: repo.id, name: repo.name, full_name: repo.full_name },
      // The stages a re-run still has to go through, one per read of the run.
      stages: [],
    };
  });
}

const publicRun = ({ stages, ...run }) => run;

/** The jobs of a run as its status stands: a failed run's test step failed, a running one's is still going. */
function jobsOf(run) {
  const done = run.status === "completed";
  const step = (number, name, conclusion) => ({ name, number, status: conclusion === null ? (done ? "completed" : "in_progress") : "completed", conclusion });
  const testConclusion = done ? (run.conclusion === "success" ? "success" : run.conclusion === "cancelled" ? "cancelled" : "failure") : null;
  return [
    {
      id: run.id * 10 + 1,
      run_id: run.id,
      run_attempt: run.run_attempt,
      name: "build",
      status: done ? "completed" : run.status,
      conclusion: done ? testConclusion : null,
      started_at: run.run_started_at,
      completed_at: done ? run.updated_at : null,
      steps: run.status === "queued" ? [] : [step(1, "Set up job", "success"), step(2, "Run actions/checkout@v4", "success"), step(3, "Run npm test", testConclusion)],
    },
  ];
}

const notFound = () => json({ message: "Not Found", documentation_url: DOCS, status: "404" }, 404);

/** Reads a run; a re-run moves on one stage with each read, as the runners take it up. */
function readRun(state, run, now) {
  const [next, ...rest] = run.stages;
  if (next === undefined) return run;
  const moved = { ...run, ...next, updated_at: iso(now), stages: rest };
  state.runs = state.runs.map((r) => (r === run ? moved : r));
  return run;
}

/**
 * An exhausted hourly budget (403, none remaining, `x-ratelimit-reset` in epoch seconds), or with a
 * wait given, a secondary limit that names it in Retry-After.
 */
function limitAnswer({ now, resetIn, retryAfter }) {
  const secondary = retryAfter !== undefined;
  const remaining = secondary ? 4000 : 0;
  const headers = {
    "x-ratelimit-limit": "5000",
    "x-ratelimit-remaining": String(remaining),
    "x-ratelimit-used": String(5000 - remaining),
    "x-ratelimit-resource": "core",
    "x-ratelimit-reset": String(Math.ceil(now / 1000) + resetIn),
    ...(secondary ? { "retry-after": String(retryAfter) } : {}),
  };
  const message = secondary ? "You have exceeded a secondary rate limit." : "API rate limit exceeded for user ID 1.";
  return json({ message, documentation_url: "https://docs.github.com/rest/overview/rate-limits-for-the-rest-api", status: "403" }, 403, headers);
}

/** One page of `per_page` (at most 100, 30 by default) and a `link` header naming the next and last pages. */
function paged(items, query, path) {
  const perPage = Math.min(100, Math.max(1, Number.parseInt(query.get("per_page") ?? "30", 10) || 30));
  const pageNo = Math.max(1, Number.parseInt(query.get("page") ?? "1", 10) || 1);
  const last = Math.max(1, Math.ceil(items.length / perPage));
  const pageUrl = (n) => {
    const next = new URLSearchParams(query);
    next.set("page", String(n));
    return `<https://api.github.com${path}?${next}>`;
  };
  const link = pageNo < last ? { link: `${pageUrl(pageNo + 1)}; rel="next", ${pageUrl(last)}; rel="last"` } : {};
  return json(items.slice((pageNo - 1) * perPage, pageNo * perPage), 200, link);
}

const runOf = (state, params) => state.runs.find((r) => r.repository.full_name === `${params.owner}/${params.repo}` && String(r.id) === params.id);

const routes = [
  route("GET", "/user", ({ state }) =>
    // A user who gave no name: the description has it null.
    json({ login: "octocat", id: 1, name: null, avatar_url: "https://github.com/images/error/octocat_happy.gif", html_url: "https://github.com/octocat", public_repos: state.repos.filter((r) => !r.private).length, total_private_repos: state.repos.filter((r) => r.private).length }),
  ),
  route("GET", "/user/repos", ({ state, query }) => {
    if (query.has("type") && (query.has("visibility") || query.has("affiliation"))) {
      return json({ message: "If you specify visibility or affiliation, you cannot specify type.", documentation_url: DOCS, status: "422" }, 422);
    }
    const order = query.get("sort") === "pushed" ? [...state.repos].sort((a, b) => b.pushed_at.localeCompare(a.pushed_at)) : state.repos;
    return paged(order, query, "/user/repos");
  }),
  route("GET", "/repos/:owner/:repo/branches", ({ state, params, query }) => {
    if (!state.repos.some((r) => r.full_name === `${params.owner}/${params.repo}`)) return json({ message: "Not Found", documentation_url: DOCS, status: "404" }, 404);
    return paged([
      { name: "main", commit: { sha: "c5b97d5ae6c19d5c5df71a34c7fbeeda2479ccbc" }, protected: true },
      { name: "develop", commit: { sha: "6dcb09b5b57875f334f61aebed695e2e4193db5e" }, protected: false },
      { name: `feature/${params.repo}-search`, commit: { sha: "7fd1a60b01f91b314f59955a4e4d4e80d8edf11d" }, protected: false },
    ], query, `/repos/${params.owner}/${params.repo}/branches`);
  }),
  route("GET", "/repos/:owner/:repo/actions/runs", ({ state, params, query }) => {
    if (!state.repos.some((r) => r.full_name === `${params.owner}/${params.repo}`)) return notFound();
    const branch = query.get("branch");
    const status = query.get("status");
    const runs = state.runs.filter(
      (r) => r.repository.full_name === `${params.owner}/${params.repo}` && (!branch || r.head_branch === branch) && (!status || r.status === status || r.conclusion === status),
    );
    const perPage = Math.min(100, Math.max(1, Number.parseInt(query.get("per_page") ?? "30", 10) || 30));
    return json({ total_count: runs.length, workflow_runs: runs.slice(0, perPage).map(publicRun) });
  }),
  route("GET", "/repos/:owner/:repo/actions/runs/:id", ({ state, params, now }) => {
    const run = runOf(state, params);
    return run ? json(publicRun(readRun(state, run, now))) : notFound();
  }),
  route("GET", "/repos/:owner/:repo/actions/runs/:id/jobs", ({ state, params }) => {
    const run = runOf(state, params);
    if (!run) return notFound();
    const jobs = jobsOf(run);
    return json({ total_count: jobs.length, jobs });
  }),
  // 201 with an empty sized body; the run starts its next attempt, queued, then moves on as it is read.
  route("POST", "/repos/:owner/:repo/actions/runs/:id/rerun", ({ state, params, now }) => {
    const run = runOf(state, params);
    if (!run) return notFound();
    const rerun = {
      ...run,
      run_attempt: run.run_attempt + 1,
      status: "queued",
      conclusion: null,
      run_started_at: iso(now),
      updated_at: iso(now),
      stages: [{ status: "in_progress" }, { status: "completed", conclusion: "success" }],
    };
    state.runs = state.runs.map((r) => (r === run ? rerun : r));
    return emptySized(201);
  }),
  // 202 with an empty chunked body; a completed run cannot be cancelled (409).
  route("POST", "/repos/:owner/:repo/actions/runs/:id/cancel", ({ state, params, now }) => {
    const run = runOf(state, params);
    if (!run) return notFound();
    if (run.status === "completed") return json({ message: "Cannot cancel a workflow run that is completed.", documentation_url: DOCS, status: "409" }, 409);
    state.runs = state.runs.map((r) => (r === run ? { ...r, status: "completed", conclusion: "cancelled", updated_at: iso(now), stages: [] } : r));
    return emptyChunked(202);
  }),
];
