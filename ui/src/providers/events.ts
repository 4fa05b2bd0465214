import type { ProviderId } from "../core/providers";

/**
 * What the event feed is made of: each provider's rules turn the items of one of its listings
 * into events. The feed keeps no history; an event lives as long as its condition holds in the
 * fetched data.
 */

/** The providers whose listings the feed reads. */
export type EventSource = ProviderId;
export type EventSeverity = "info" | "warning" | "error";

export interface ProviderEvent {
  id: string;
  timestamp: string;
  source: EventSource;
  severity: EventSeverity;
  title: string;
  description: string;
  /** The item of its provider's console it tells of (a deployment, a service, an e-mail, an app, a
   * repository), which a click on it opens. */
  item: string;
}

/**
 * One provider's rule: the member of the feed's inputs it reads (a listing of that provider)
 * and the event an item of it stands for, if any.
 */
export interface FeedRule<T> {
  input: string;
  eventOf(item: T): ProviderEvent | null;
}

/** The desktop's watch on a listing: read with its own hook (no more requests than the news needs). */
export interface FeedNotices<T> {
  useItems(): readonly T[] | undefined;
  /** The item the provider's console opens on for the item's news. */
  itemId(item: T): string;
}

/** A rule with the hook reading its listing from the cache and, if it tells the desktop, its watch. */
export interface FeedSource<T> extends FeedRule<T> {
  /** The listing as read now; undefined while it has not loaded (or there is no token). */
  useItems(): readonly T[] | undefined;
  notices?: FeedNotices<T>;
}

export const feedSource = <T>(rule: FeedRule<T>, hooks: Pick<FeedSource<T>, "useItems" | "notices">): FeedSource<T> => ({ ...rule, ...hooks });
