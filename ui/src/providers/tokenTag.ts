import { sha256 } from "@noble/hashes/sha2.js";
import { bytesToHex, utf8ToBytes } from "@noble/hashes/utils.js";

/**
 * The stand-in for a token in query keys: equal tokens give equal tags and the token cannot be
 * read back from it, so neither the cache in memory nor its persisted snapshot holds a token.
 */
export function tokenTag(token: string): string {
  return bytesToHex(sha256(utf8ToBytes(token)));
}
