import type { VercelTeam } from "../../providers/vercel/client";

/** The provider's web site, where the console's outside links lead. */
export const VERCEL_WEB = "https://vercel.com";

export const teamUrl = (team: Pick<VercelTeam, "slug">) => `${VERCEL_WEB}/${team.slug}`;
