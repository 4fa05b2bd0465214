import { Settings } from "lucide-react";
import { useAppStore } from "../../core/appStore";
import { ProviderLogo } from "../../core/ProviderLogo";
import { PROVIDER_BY_ID, type ProviderId } from "../../core/providers";

/** A console without its provider's token: a way to Settings and nothing else. */
export function NotConfiguredPanel({ provider, text }: { provider: ProviderId; text: string }) {
  const setActiveView = useAppStore((state) => state.setActiveView);
  return (
    <div className="not-configured" data-provider={provider}>
      <ProviderLogo provider={provider} size={48} />
      <h2 className="not-configured__heading">{PROVIDER_BY_ID[provider].label} not configured</h2>
      <p className="not-configured__text">{text}</p>
      <button type="button" className="console-button console-button--accent" onClick={() => setActiveView("settings")}>
        <Settings size={14} aria-hidden="true" /> Go to Settings
      </button>
    </div>
  );
}
