import type { GithubRepo } from "../../providers/github/client";

/**
 * The repositories whose name or full name holds the filter, ignoring case; the provider's order
 * (most recently pushed first) stays. A blank filter keeps them all.
 */
export function filterRepos<R extends Pick<GithubRepo, "name" | "full_name">>(repos: readonly R[], filter: string): R[] {
  const q = filter.trim().toLowerCase();
  if (q === "") return [...repos];
  return repos.filter((r) => r.name.toLowerCase().includes(q) || r.full_name.toLowerCase().includes(q));
}
