import { PROVIDER_BY_ID, type ProviderId } from "../../core/providers";
import type { TokenSettings } from "../../providers/descriptor";
import { PROVIDER_TABLE } from "../../providers/table";

/** One row of the Settings provider list; what the token card needs to test a token. */
export interface ProviderSetting extends TokenSettings {
  key: ProviderId;
  name: string;
}

export const PROVIDER_SETTINGS: readonly ProviderSetting[] = PROVIDER_TABLE.map(({ id, settings }) => ({
  ...settings,
  key: id,
  name: PROVIDER_BY_ID[id].label,
}));

export function providerSetting(key: ProviderId): ProviderSetting {
  return PROVIDER_SETTINGS.find((row) => row.key === key)!;
}
