/** The five providers the monitor watches, in the order of the token load and the Settings list. */
export const PROVIDER_IDS = ["vercel", "render", "resend", "koyeb", "github"] as const;

export type ProviderId = (typeof PROVIDER_IDS)[number];

// The providers' own brand colours, as data: each names one provider's mark, not a role of the
// theme, so a theme variable for each would only rename it.
export interface ProviderInfo {
  id: ProviderId;
  label: string;
  /** Marks the provider in the command palette and the onboarding; GitHub has none. */
  accentColor: string | null;
  /** The tile behind the provider's mark in its logo. */
  logoBackground: string;
  /** The provider's mark on that tile. */
  markColor: string;
}

export const PROVIDERS: readonly ProviderInfo[] = [
  { id: "vercel", label: "Vercel", accentColor: "#e2e8f0", logoBackground: "#ffffff", markColor: "#000000" },
  { id: "render", label: "Render", accentColor: "#46e3b7", logoBackground: "#000000", markColor: "#46e3b7" },
  { id: "resend", label: "Resend", accentColor: "#bdc2ff", logoBackground: "#1a2026", markColor: "#ffffff" },
  { id: "koyeb", label: "Koyeb", accentColor: "#13c683", logoBackground: "#1a2026", markColor: "#13c683" },
  { id: "github", label: "GitHub", accentColor: null, logoBackground: "#24292e", markColor: "#ffffff" },
];

export const PROVIDER_BY_ID: Readonly<Record<ProviderId, ProviderInfo>> = Object.fromEntries(
  PROVIDERS.map((provider) => [provider.id, provider]),
) as Record<ProviderId, ProviderInfo>;

/** The accent of a provider that has one; the palette and the onboarding mark providers with it. */
export function accentOf(id: Exclude<ProviderId, "github">): string {
  return PROVIDER_BY_ID[id].accentColor as string;
}

export function isProviderId(value: string): value is ProviderId {
  return (PROVIDER_IDS as readonly string[]).includes(value);
}

/** A map with every provider set to the same value; the store's maps start this way. */
export function mapOfProviders<T>(value: T): Record<ProviderId, T> {
  return Object.fromEntries(PROVIDER_IDS.map((id) => [id, value])) as Record<ProviderId, T>;
}
