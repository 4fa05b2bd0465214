import { ShieldCheck } from "lucide-react";
import { AnimatePresence, motion, useMotionTransition } from "../../core/motion";
import { useEffect, useState } from "react";
import { useAppStore } from "../../core/appStore";
import { useConsoleFocus } from "../../core/consoleFocus";
import { isProviderId, type ProviderId } from "../../core/providers";
import { ProviderTile } from "./ProviderTile";
import { PROVIDER_SETTINGS, providerSetting } from "./providerSettings";
import { DesktopNotificationsRow } from "./DesktopNotificationsRow";
import { KeychainNotice } from "./KeychainNotice";
import { SettingsFooter } from "./SettingsFooter";
import { StartAtLoginRow } from "./StartAtLoginRow";
import { TokenCard } from "./TokenCard";
import { TopBar } from "./TopBar";
import "./settings.css";

const CARD_TRANSITION = { duration: 0.15 } as const;

export function SettingsView() {
  const local = useAppStore((state) => state.user?.type === "local");
  const [selected, setSelected] = useState<ProviderId>("vercel");
  const cardTransition = useMotionTransition(CARD_TRANSITION);
  // A click on a "token needs attention" notification asks for that provider's card.
  const asked = useConsoleFocus((state) => (state.focus?.view === "settings" ? state.focus.item : null));
  useEffect(() => {
    if (asked === null) return;
    if (isProviderId(asked)) setSelected(asked);
    useConsoleFocus.getState().clear();
  }, [asked]);
  return (
    <div className="settings">
      <TopBar />
      <div className="settings__body">
        {local && (
          <div className="settings__local-banner">
            <ShieldCheck size={16} /> Modo local activo — todo en tu PC, nada sale de aquí.
          </div>
        )}
        <KeychainNotice />
        <header className="settings__heading">
          <h1 lang="en">Service Configuration</h1>
          <p>Manage API integrations and connection settings across your infrastructure providers.</p>
        </header>
        <div className="settings__columns">
          <nav className="settings__providers" aria-label="Providers">
            {PROVIDER_SETTINGS.map((row) => (
              <ProviderTile
                key={row.key}
                row={row}
                selected={row.key === selected}
                onSelect={() => setSelected(row.key)}
              />
            ))}
          </nav>
          <div className="settings__card">
            <AnimatePresence mode="wait" initial={false}>
              <motion.div
                key={selected}
                initial={{ opacity: 0, x: 12 }}
                animate={{ opacity: 1, x: 0 }}
                exit={{ opacity: 0, x: -12 }}
                transition={cardTransition}
              >
                <TokenCard row={providerSetting(selected)} />
              </motion.div>
            </AnimatePresence>
          </div>
        </div>
        <DesktopNotificationsRow />
        <StartAtLoginRow />
        <SettingsFooter />
      </div>
    </div>
  );
}
