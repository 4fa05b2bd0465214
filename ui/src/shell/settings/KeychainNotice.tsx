import { LockKeyhole } from "lucide-react";
import { useState } from "react";
import { useAppStore } from "../../core/appStore";
import { PROVIDER_IDS } from "../../core/providers";
import { loadTokens, useKeychainFault } from "../../core/tokens";
import { LOCKED_LINE, UNLOCK_LABEL } from "./keychainTexts";

/**
 * Loads the tokens again once the keychain may be open (the load raises its unlock prompt) and
 * brings in those the store lacks; a token stored or removed in this session stays as it is.
 */
export async function retryTokenLoad(): Promise<void> {
  const tokens = await loadTokens();
  const store = useAppStore.getState();
  for (const provider of PROVIDER_IDS) {
    if (tokens[provider] === "" || store.tokens[provider] !== "") continue;
    store.setToken(provider, tokens[provider]);
    store.setServiceStatus(provider, "ok");
  }
}

/** Says why no token could be read at start, with a way to ask the keychain again. */
export function KeychainNotice() {
  const fault = useKeychainFault((state) => state.fault);
  const [retrying, setRetrying] = useState(false);
  if (fault === null) return null;
  const retry = async () => {
    setRetrying(true);
    try {
      await retryTokenLoad();
    } finally {
      setRetrying(false);
    }
  };
  return (
    <div className="settings__keychain" role="status">
      <LockKeyhole size={16} />
      {fault === "locked" ? LOCKED_LINE : "No hay servicio de llavero en esta sesión: los tokens no se pueden leer ni guardar —"}
      <button type="button" className="settings__keychain-retry" disabled={retrying} onClick={retry}>
        {fault === "locked" ? UNLOCK_LABEL : "Reintentar"}
      </button>
    </div>
  );
}
