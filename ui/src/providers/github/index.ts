import type { ProviderDescriptor } from "../descriptor";
import { feedSource } from "../events";
import { useGithubResources } from "./palette";
import type { HttpResponse } from "../rateLimitedFetch";
import { GithubClient } from "./client";
import { githubFeed } from "./events";
import { useWatchedRuns } from "./runs";

const CLASSIC_PREFIX = "ghp_";
const FINE_GRAINED_PREFIX = "github_pat_";

/** Records the login of a passing token test; a body that cannot be read changes nothing. */
async function rememberLogin(response: HttpResponse, setGithubUser: (login: string | null) => void) {
  let body: unknown;
  try {
    body = await response.json();
  } catch {
    return;
  }
  const login = (body as { login?: unknown } | null)?.login;
  setGithubUser(typeof login === "string" ? login : null);
}

export const github: ProviderDescriptor = {
  id: "github",
  tokenHint: "Verifica el token en Settings → Developer settings → Personal access tokens.",
  settings: {
    fieldLabel: "Personal Access Token",
    placeholder: `${CLASSIC_PREFIX}... o ${FINE_GRAINED_PREFIX}...`,
    docsUrl: "https://github.com/settings/tokens",
    helpInstructions: [
      "Ve a GitHub → Settings → Developer settings → Personal access tokens → Fine-grained tokens",
      'Haz clic en "Generate new token"',
      'Asigna nombre "Torvane", expiración 90 días (recomendado)',
      'En "Repository access" elige "All repositories" o "Only select repositories"',
      "Permisos necesarios: Contents (Read), Metadata (Read), Branches (Read), Commit statuses (Read), Deployments (Read), Pull requests (Read)",
      "Genera el token y pégalo arriba",
    ],
    hideWorkspaceId: true,
    testRequest: GithubClient.testRequest,
    onTestSuccess: rememberLogin,
  },
  feed: feedSource(githubFeed, { useItems: useWatchedRuns, notices: { useItems: useWatchedRuns, itemId: (run) => run.repo } }),
  useResources: useGithubResources,
};
