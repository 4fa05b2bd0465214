import type { QueryClient } from "@tanstack/react-query";
import type { ProviderId } from "../core/providers";
import type { ClientRequest } from "./clientSupport";
import type { DashboardCard } from "./dashboard";
import type { FeedSource } from "./events";
import type { CommandItem, PaletteResource } from "./palette";
import type { TaggedToken } from "./queries/shared";
import type { ResourceStates } from "./resourceStates";
import type { HttpResponse } from "./rateLimitedFetch";

/** What the Settings card of a provider shows and sends to test a token. */
export interface TokenSettings {
  fieldLabel: string;
  placeholder: string;
  docsUrl: string;
  helpInstructions: string[];
  hideWorkspaceId?: boolean;
  /** The client's own read that tells whether a token works. */
  testRequest(token: string): ClientRequest;
  /** What a passing test tells beyond the token (GitHub: the login), read from its answer. */
  onTestSuccess?: (response: HttpResponse, setGithubUser: (login: string | null) => void) => Promise<void>;
  /** The team or workspace a token (within its scope) sees, as Settings names it beside the account. */
  readScope?: (access: AccountAccess) => Promise<string>;
  /** The scopes a new account may act for (Vercel: its teams); the token's own scope is always offered. */
  listScopes?: (token: string) => Promise<AccountScope[]>;
}

/** A token with the team it acts for, where the provider has teams. */
export interface AccountAccess {
  token: string;
  teamId?: string;
}

/** A team a token may act for. */
export interface AccountScope {
  id: string;
  name: string;
}

/** The query definition the dashboard prefetches for the provider before it is drawn. */
export interface PrefetchedListing {
  queryKey: readonly unknown[];
  enabled?: unknown;
}

/** One of the user's own domains a provider serves, and the project, service or app it serves. */
export interface ProviderDomain {
  name: string;
  provider: ProviderId;
  owner: string;
}

/**
 * Reads the user's custom domains through the cache, so the consoles' entries of the same lists
 * are shared. The provider's own default subdomains are left out: their certificates are the
 * provider's business, not the user's.
 */
export type DomainsReader = (tagged: TaggedToken, client: QueryClient) => Promise<ProviderDomain[]>;

/**
 * Everything the views outside a provider's console know of it, kept in the provider's folder
 * and registered in the one table (`table.ts`) that the dashboard, the feed and Settings iterate.
 */
export interface ProviderDescriptor {
  id: ProviderId;
  /** Where the provider keeps the token the error panel asks the user to check. */
  tokenHint: string;
  settings: TokenSettings;
  /** The rule turning the provider's dashboard listing into feed events; none: it is not in the feed. */
  feed?: FeedSource<object>;
  /** The listing the dashboard's card of the provider reads; none: it has no card. */
  dashboardListing?: (tagged: TaggedToken) => PrefetchedListing;
  /** Its card on the dashboard, with what it adds to the banner, the traffic bars and the totals. */
  dashboard?: DashboardCard;
  /** The objects the command palette finds, from the listings the consoles poll; none: no console view in it. */
  useCommandItems?(): readonly CommandItem[];
  /** The resources the topology palette offers as nodes, from the same listings. */
  useResources?(): readonly PaletteResource[];
  /** The health of its resources shown as nodes without an endpoint; none: it reports no such state. */
  resourceStates?: ResourceStates;
  /** The custom domains whose certificates the desktop watches; none: the provider serves no domains of the user's. */
  domains?: DomainsReader;
}
