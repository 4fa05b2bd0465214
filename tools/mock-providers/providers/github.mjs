// GitHub: the signed-in user, the repositories they own and each repository's branches.
import { DAY, HOUR, iso, json, route } from "../http.mjs";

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
    errorBody: (status) => ({ message: status === 401 ? "Bad credentials" : "Server Error", documentation_url: "https://docs.github.com/rest", status: String(status) }),
  };
}

const routes = [
  route("GET", "/user", ({ state }) =>
    json({ login: "octocat", id: 1, name: "The Octocat", avatar_url: "https://github.com/images/error/octocat_happy.gif", html_url: "https://github.com/octocat", public_repos: state.repos.filter((r) => !r.private).length, total_private_repos: state.repos.filter((r) => r.private).length }),
  ),
  route("GET", "/user/repos", ({ state }) => json(state.repos)),
  route("GET", "/repos/:owner/:repo/branches", ({ state, params }) => {
    if (!state.repos.some((r) => r.full_name === `${params.owner}/${params.repo}`)) return json({ message: "Not Found", documentation_url: "https://docs.github.com/rest", status: "404" }, 404);
    return json([
      { name: "main", commit: { sha: "c5b97d5ae6c19d5c5df71a34c7fbeeda2479ccbc" }, protected: true },
      { name: "develop", commit: { sha: "6dcb09b5b57875f334f61aebed695e2e4193db5e" }, protected: false },
      { name: `feature/${params.repo}-search`, commit: { sha: "7fd1a60b01f91b314f59955a4e4d4e80d8edf11d" }, protected: false },
    ]);
  }),
];
