import type { AccountAccess, AccountScope } from "../descriptor";
import { VercelClient, type VercelTeam, type VercelUser } from "./client";

/** What Settings calls the scope of a token acting for no team. */
export const PERSONAL_SCOPE = "Personal";

/** The team's name among the token's teams, its id where the token no longer sees it; else the user's own scope. */
export function vercelScopeName(teamId: string | undefined, teams: readonly VercelTeam[], user: VercelUser | null): string {
  if (teamId) return teams.find((team) => team.id === teamId)?.name ?? teamId;
  const who = user?.username ?? user?.name;
  return who ? `${PERSONAL_SCOPE} · ${who}` : PERSONAL_SCOPE;
}

export async function readVercelScope({ token, teamId }: AccountAccess): Promise<string> {
  if (teamId) return vercelScopeName(teamId, await VercelClient.listTeams({ token }), null);
  return vercelScopeName(undefined, [], await VercelClient.getUser({ token }));
}

export const listVercelScopes = async (token: string): Promise<AccountScope[]> =>
  (await VercelClient.listTeams({ token })).map(({ id, name }) => ({ id, name }));
