import { tokenTag } from "./tokenTag";

/**
 * The back-off the rate limiter keeps after limit answers, per origin and token. The document's own table is
 * reachable here, apart from the limiter, for what lets a user try again now: code that stands a
 * bare fetch in for the limiter (view tests) still gets the real, empty table.
 */

export interface BackoffEntry {
  /** Epoch ms before which no request to the origin leaves. */
  readonly until: number;
  /** The ladder rung the origin's next limit without a stated wait uses. */
  readonly backoffIndex: number;
}

/** Limit key (`limitKey`) to its entry; entries are replaced whole, never changed in place. */
export type BackoffTable = Map<string, BackoffEntry>;

/** The document's one table: in memory only, empty on every load. */
export const documentBackoff: BackoffTable = new Map();

/**
 * Every request to one API host shares one key, whatever its path; a port other than the
 * scheme's default makes a separate host. Text that is no absolute URL is its own key.
 */
export function originKey(url: string): string {
  try {
    const parsed = new URL(url);
    return `${parsed.protocol}//${parsed.host}`;
  } catch {
    return url;
  }
}

/**
 * Providers count their limits per token, so a limit answered to one account's token holds back
 * that token's requests only: the key is the origin and, for a request carrying a credential, the
 * credential's tag (never the credential itself).
 */
export function limitKey(url: string, credential?: string): string {
  const origin = originKey(url);
  return credential ? `${origin} ${tokenTag(credential)}` : origin;
}

const keyOfOrigin = (key: string, origin: string) => key === origin || key.startsWith(`${origin} `);

/**
 * Lets requests to the URL's origin leave at once again, whatever token they carry, for a user
 * who asks to try now. The rung stays: a limit still in force waits the next one, as only a
 * success starts over.
 */
export function forgetBackoff(url: string, table: BackoffTable = documentBackoff): void {
  const origin = originKey(url);
  for (const [key, entry] of table) {
    if (keyOfOrigin(key, origin)) table.set(key, { until: 0, backoffIndex: entry.backoffIndex });
  }
}
