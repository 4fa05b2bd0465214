// Types for TypeScript callers (the document's smoke tests) of the mock providers.
export type MockProviderId = "vercel" | "render" | "resend" | "koyeb" | "github";
export const PROVIDERS: MockProviderId[];
/** The tokens whose requests read a second account of the provider (a Vercel team, another Render workspace). */
export const SECOND_ACCOUNT_TOKENS: { vercel: string; render: string };
export interface MockProviders {
  origins: Record<MockProviderId, string>;
  healthUrl(name: string): string;
  close(): Promise<unknown>;
}
export function startMockProviders(options?: { ports?: Record<MockProviderId, number>; host?: string }): Promise<MockProviders>;
export function demoPorts(): Record<MockProviderId, number>;
export function portsFromBase(base: number): Record<MockProviderId, number>;
