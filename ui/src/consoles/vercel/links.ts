import type { VercelTeam } from "../../providers/vercelClient";

/** The provider's web site, where the console's outside links lead. */
export const VERCEL_WEB = "https://vercel.com";

export const teamUrl = (team: Pick<VercelTeam, "slug">) => `${VERCEL_WEB}/${team.slug}`;
