import { describe, expect, it } from "vitest";
import { filterRepos } from "./repos";

const repos = [
  { name: "acme-web", full_name: "octocat/acme-web" },
  { name: "Docs", full_name: "octocat/Docs" },
  { name: "tools", full_name: "acme-org/tools" },
];

describe("filterRepos", () => {
  it.each([
    ["", ["acme-web", "Docs", "tools"]],
    ["   ", ["acme-web", "Docs", "tools"]],
    ["docs", ["Docs"]],
    ["ACME", ["acme-web", "tools"]],
    ["octocat/", ["acme-web", "Docs"]],
    ["nothing", []],
  ])("%j keeps %j in the provider's order", (filter, names) => {
    expect(filterRepos(repos, filter).map((r) => r.name)).toEqual(names);
  });
});
