import { useState } from "react";
import { useAppStore } from "../../core/appStore";
import type { ProviderId } from "../../core/providers";

const PLACEHOLDER = "e.g. wrk_1234567890";

/**
 * The optional "Workspace ID" of a token card. Only Vercel requests take a scope: there the value
 * is the team the token acts for, kept (it is no secret) and sent with every Vercel request from
 * the moment the field is left. The other providers' cards keep the field without a use.
 */
export function WorkspaceField({ provider }: { provider: ProviderId }) {
  return (
    <label className="token-field">
      <span className="token-field__label">
        Workspace ID <span className="token-field__optional">(opcional)</span>
      </span>
      <span className="token-field__box">
        {provider === "vercel" ? <VercelTeamInput /> : <input className="token-field__input mono" type="text" placeholder={PLACEHOLDER} />}
      </span>
    </label>
  );
}

function VercelTeamInput() {
  const kept = useAppStore((state) => state.vercelTeamId);
  const [draft, setDraft] = useState<string | null>(null);
  const commit = () => {
    if (draft !== null) useAppStore.getState().setVercelTeamId(draft);
    setDraft(null);
  };
  return (
    <>
      <input
        className="token-field__input mono"
        type="text"
        placeholder={PLACEHOLDER}
        value={draft ?? kept}
        autoComplete="off"
        spellCheck={false}
        onChange={(event) => setDraft(event.target.value)}
        onBlur={commit}
        onKeyDown={(event) => event.key === "Enter" && commit()}
      />
      {kept !== "" && draft === null && <span className="token-field__scope">Team activo</span>}
    </>
  );
}
