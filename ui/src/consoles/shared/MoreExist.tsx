import { PROVIDER_BY_ID, type ProviderId } from "../../core/providers";

/** Said under a list the provider holds more of than it handed over. */
export function MoreExist({ provider, what }: { provider: ProviderId; what: string }) {
  return (
    <p className="console-more">
      {PROVIDER_BY_ID[provider].label} holds more {what} than shown here.
    </p>
  );
}
