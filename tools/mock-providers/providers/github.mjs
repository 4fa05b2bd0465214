// GitHub: the signed-in user, the repositories they own and each repository's branches, in pages
// announced by a `link` header; limits answered 403 with the rate-limit headers.
import { DAY, HOUR, iso, json, route } from "../http.mjs";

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
    state: { repos },
    routes,
    emptied: (state) => ({ ...state, repos: [] }),
    errorBody: (status) => ({ message: status === 401 ? "Bad credentials" : "Server Error", documentation_url: DOCS, status: String(status) }),
    limitAnswer,
    limitWindow: 3600,
    // Every body streamed, in 4 KiB writes.
    framing: { sizedUpTo: 0, pieceBytes: 4096 },
  };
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
];
