import { invoke } from "../bridge/invoke";
import type { TokenMap } from "./appStore";
import { PROVIDER_IDS, type ProviderId } from "./providers";

/**
 * Asks the keychain for all five tokens at once. A provider whose lookup fails (no entry,
 * locked keychain, anything) simply counts as not configured, so this never rejects.
 */
export async function loadTokens(): Promise<TokenMap> {
  const answers = await Promise.all(
    PROVIDER_IDS.map((service) =>
      invoke<unknown>("get_token", { service }).then(
        (token) => (typeof token === "string" ? token : ""),
        () => "",
      ),
    ),
  );
  return Object.fromEntries(PROVIDER_IDS.map((id, i) => [id, answers[i]])) as TokenMap;
}

export function saveToken(provider: ProviderId, token: string): Promise<void> {
  return invoke("set_token", { service: provider, token }).then(() => undefined);
}

export function deleteToken(provider: ProviderId): Promise<void> {
  return invoke("delete_token", { service: provider }).then(() => undefined);
}
