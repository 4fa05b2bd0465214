/** The five providers the monitor watches, in the order of the token load and the Settings list. */
export const PROVIDER_IDS = ["vercel", "render", "resend", "koyeb", "github"] as const;

export type ProviderId = (typeof PROVIDER_IDS)[number];

export interface ProviderInfo {
  id: ProviderId;
  label: string;
  /** Carried by the sidebar's nav items. */
  navColor: string;
  /** Marks the provider in the command palette and the onboarding; GitHub has none. */
  accentColor: string | null;
}

export const PROVIDERS: readonly ProviderInfo[] = [
  { id: "vercel", label: "Vercel", navColor: "#e2e8f0", accentColor: "#e2e8f0" },
  { id: "render", label: "Render", navColor: "#22c55e", accentColor: "#46e3b7" },
  { id: "resend", label: "Resend", navColor: "#818cf8", accentColor: "#bdc2ff" },
  { id: "koyeb", label: "Koyeb", navColor: "#f97316", accentColor: "#13c683" },
  { id: "github", label: "GitHub", navColor: "#e2e8f0", accentColor: null },
];

export const PROVIDER_BY_ID: Readonly<Record<ProviderId, ProviderInfo>> = Object.fromEntries(
  PROVIDERS.map((provider) => [provider.id, provider]),
) as Record<ProviderId, ProviderInfo>;

export function isProviderId(value: string): value is ProviderId {
  return (PROVIDER_IDS as readonly string[]).includes(value);
}

/** A map with every provider set to the same value; the store's maps start this way. */
export function mapOfProviders<T>(value: T): Record<ProviderId, T> {
  return Object.fromEntries(PROVIDER_IDS.map((id) => [id, value])) as Record<ProviderId, T>;
}
