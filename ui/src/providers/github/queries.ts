import { useQuery } from "@tanstack/react-query";
import { GithubClient } from "./client";
import { definition, present, useListItems, useTaggedToken, type TaggedToken } from "../queries/shared";

// The GitHub client reads its token from the app store when it sends; the definitions only need
// the tag for their keys and the token to know whether they may run.
export const githubQueries = {
  user: ({ token, tag }: TaggedToken) =>
    definition(["github", "user", tag], ({ signal }) => GithubClient.getUser(signal), token !== "", { stale: 300 }),
  repos: ({ token, tag }: TaggedToken) =>
    definition(["github", "repos", tag], ({ signal }) => GithubClient.listRepos(signal), token !== "", { stale: 300 }),
  branches: (repoFullName?: string) =>
    definition(
      ["github", "branches", repoFullName],
      ({ signal }) => GithubClient.listBranches(repoFullName!, signal),
      present(repoFullName),
      { stale: 120 },
    ),
};

export const useGithubUser = () => useQuery(githubQueries.user(useTaggedToken("github")));
export const useGithubRepos = () => useListItems(githubQueries.repos(useTaggedToken("github")));
export const useGithubBranches = (repoFullName?: string) => useListItems(githubQueries.branches(repoFullName));
