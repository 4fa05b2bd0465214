import { useState } from "react";
import { useAppStore } from "../../core/appStore";
import type { ProviderId } from "../../core/providers";
import { rateLimitedFetch } from "../../providers/rateLimitedFetch";
import { runGlobalHealthTest, type HealthResult } from "./connectionTest";
import { footerLine } from "./footerLine";
import { PROVIDER_SETTINGS } from "./providerSettings";

export function SettingsFooter() {
  const tokens = useAppStore((state) => state.tokens);
  const setActiveView = useAppStore((state) => state.setActiveView);
  const [running, setRunning] = useState(false);
  const [results, setResults] = useState<Partial<Record<ProviderId, HealthResult>>>({});
  const line = footerLine(running, tokens, results);

  const runAll = async () => {
    setRunning(true);
    // The web view itself cannot reach the providers from the document's origin, so the
    // global test takes the same road as the card test; otherwise every token would fail.
    const found = await runGlobalHealthTest(PROVIDER_SETTINGS, useAppStore.getState().tokens, rateLimitedFetch);
    setResults(found);
    setRunning(false);
  };

  return (
    <footer className="settings-footer">
      <span className="settings-footer__status">
        <span
          className={`settings-footer__dot${line.pulsing ? " settings-footer__dot--pulsing" : ""}`}
          style={{ background: line.issues > 0 ? "var(--error)" : "var(--ok)" }}
        />
        <span className="settings-footer__line">{line.text}</span>
      </span>
      <span className="settings-footer__buttons">
        <button type="button" className="settings-footer__health" disabled={running} onClick={runAll}>
          Global Health Test
        </button>
        {/* Nothing to save here: every token was stored by its passing test. */}
        <button type="button" className="settings-footer__continue" onClick={() => setActiveView("vercel")}>
          Save and Continue
        </button>
      </span>
    </footer>
  );
}
