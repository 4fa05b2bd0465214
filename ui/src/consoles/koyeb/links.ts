/** The provider's own pages the overview links to. */
export const KOYEB_LINKS = [
  { label: "Koyeb Dashboard", href: "https://app.koyeb.com" },
  { label: "API Settings", href: "https://app.koyeb.com/user/settings/api" },
  { label: "Docs", href: "https://www.koyeb.com/docs" },
] as const;
