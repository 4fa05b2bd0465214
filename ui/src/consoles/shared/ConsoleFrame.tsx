import { RefreshCw, Search, type LucideIcon } from "lucide-react";
import { AnimatePresence, motion } from "../../core/motion";
import type { ReactNode } from "react";
import { ProviderLogo } from "../../core/ProviderLogo";
import { PROVIDER_BY_ID, type ProviderId } from "../../core/providers";
import { useFetchingHeld } from "../../core/fetchingHeld";

export interface ConsoleTab<K extends string> {
  key: K;
  label: string;
  icon: LucideIcon;
}

interface ConsoleFrameProps<K extends string> {
  provider: ProviderId;
  tabs: readonly ConsoleTab<K>[];
  active: K;
  onTab: (key: K) => void;
  /** The right end of the header: search field, refresh and any console buttons. */
  tools: ReactNode;
  children: ReactNode;
}

/** A console's header bar and its active tab, which cross-fades when the tab changes. */
export function ConsoleFrame<K extends string>({ provider, tabs, active, onTab, tools, children }: ConsoleFrameProps<K>) {
  return (
    <div className="console" data-provider={provider}>
      <header className="console__header">
        <ProviderLogo provider={provider} size={28} />
        <h1 className="console__title">{PROVIDER_BY_ID[provider].label}</h1>
        <nav className="console__tabs" role="tablist" lang="en">
          {tabs.map(({ key, label, icon: Icon }) => (
            <button
              key={key}
              type="button"
              role="tab"
              aria-selected={key === active}
              className={`console__tab${key === active ? " console__tab--active" : ""}`}
              data-tab={key}
              onClick={() => onTab(key)}
            >
              <Icon size={14} aria-hidden="true" /> {label}
            </button>
          ))}
        </nav>
        <div className="console__tools">{tools}</div>
      </header>
      <AnimatePresence mode="wait" initial={false}>
        <motion.main
          key={active}
          className="console__body"
          role="tabpanel"
          data-tab={active}
          initial={{ opacity: 0, y: 6 }}
          animate={{ opacity: 1, y: 0 }}
          exit={{ opacity: 0, y: -6 }}
          transition={{ duration: 0.15 }}
        >
          {children}
        </motion.main>
      </AnimatePresence>
    </div>
  );
}

interface ConsoleSearchProps {
  /** The console whose lists it filters: its name labels the field, which a placeholder cannot. */
  provider: ProviderId;
  value: string;
  onChange: (text: string) => void;
  placeholder: string;
}

/** The header's filter field. */
export function ConsoleSearch({ provider, value, onChange, placeholder }: ConsoleSearchProps) {
  return (
    <label className="console-search">
      <Search size={13} aria-hidden="true" />
      <input
        className="console-search__input"
        value={value}
        placeholder={placeholder}
        aria-label={`Buscar en ${PROVIDER_BY_ID[provider].label}`}
        onChange={(event) => onChange(event.target.value)}
      />
    </label>
  );
}

/** The header's "Refresh"; its icon turns while one of the provider's lists takes a while to fetch. */
export function RefreshButton({ onRefresh, provider }: { onRefresh: () => unknown; provider: ProviderId }) {
  const turning = useFetchingHeld([provider]);
  return (
    <button type="button" className="console-button" lang="en" onClick={() => void onRefresh()}>
      <RefreshCw size={13} className={turning ? "spin" : undefined} aria-hidden="true" /> <span className="console-button__label">Refresh</span>
    </button>
  );
}
