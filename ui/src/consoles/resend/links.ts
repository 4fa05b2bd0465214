/** Where the Overview's quick links lead on the provider's site. */
export const RESEND_LINKS = [
  { label: "Resend Dashboard", href: "https://resend.com/overview" },
  { label: "API Keys", href: "https://resend.com/api-keys" },
  { label: "Domains", href: "https://resend.com/domains" },
  { label: "Audiences", href: "https://resend.com/audiences" },
  { label: "Docs", href: "https://resend.com/docs" },
] as const;
