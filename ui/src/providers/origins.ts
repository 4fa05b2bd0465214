/**
 * API bases of the five providers. The origins come from config/origins*.json at build time, so
 * the demo flavour talks to the loopback mock providers without any other change.
 */
export const VERCEL_API = __TORVANE_ORIGINS__.vercel;
export const RENDER_API = `${__TORVANE_ORIGINS__.render}/v1`;
export const RESEND_API = __TORVANE_ORIGINS__.resend;
export const KOYEB_API = `${__TORVANE_ORIGINS__.koyeb}/v1`;
export const GITHUB_API = __TORVANE_ORIGINS__.github;

/** Each provider's API base, by provider. */
export const PROVIDER_APIS = { vercel: VERCEL_API, render: RENDER_API, resend: RESEND_API, koyeb: KOYEB_API, github: GITHUB_API } as const;
