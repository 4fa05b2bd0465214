import type { GithubRun } from "../github/actions";

/** A finished, failed Actions run of a watched repository, with whatever a test changes. */
export const githubRun = (over: Partial<GithubRun> = {}): GithubRun => ({
  id: 7,
  repo: "octo/shop",
  workflow: "CI",
  runNumber: 41,
  attempt: 1,
  branch: "main",
  sha: "acb5820ced9479c074f688cc328bf03f341a511d",
  commitLine: "Fix the cart",
  actor: "octo",
  status: "completed",
  conclusion: "failure",
  startedAt: "2024-05-01T12:00:00Z",
  updatedAt: "2024-05-01T12:04:00Z",
  htmlUrl: "https://example.com/run/7",
  ...over,
});
