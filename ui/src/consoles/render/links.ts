/** Where the Overview's quick links lead on the provider's site. */
export const RENDER_LINKS = [
  { label: "Render Dashboard", href: "https://dashboard.render.com" },
  { label: "API Docs", href: "https://api-docs.render.com" },
  { label: "Pricing", href: "https://render.com/pricing" },
] as const;
