import {
  Check,
  ChevronDown,
  CircleExclamationPoint,
  CircleQuestionMark,
  ExternalLink as ExternalLinkIcon,
  Eye,
  EyeOff,
  Info,
  Key,
  LoaderCircle,
  LockKeyhole,
  RefreshCw,
  Trash,
} from "lucide-react";
import { useLayoutEffect, useState } from "react";
import { useAppStore, type ServiceStatus } from "../../core/appStore";
import type { ProviderId } from "../../core/providers";
import { deleteToken, readVaultError, saveToken, useKeychainFault } from "../../core/tokens";
import { confirmDestructive } from "../../dialogs/confirmDestructive";
import { rateLimitedFetch } from "../../providers/rateLimitedFetch";
import { ExternalLink } from "../../core/ExternalLink";
import { ProviderLogo } from "../../core/ProviderLogo";
import type { ProviderSetting } from "./providerSettings";
import { WorkspaceField } from "./WorkspaceField";
import { AccountsSection } from "./AccountsSection";
import {
  ERROR_SUFFIX,
  initialTestState,
  isBusy,
  mainButtonDisabled,
  mainButtonLabel,
  type TestState,
} from "./tokenCardState";
import { keychainProblemText, LOCKED_LINE, UNLOCK_LABEL } from "./keychainTexts";
import {
  abandonTest,
  beginDelete,
  markEdited,
  openCard,
  reportKeychainProblem,
  startConnectionTest,
  useTokenTests,
  type KeychainProblem,
} from "./tokenTests";

function StatusChip({ testState, login, locked }: { testState: TestState; login: string | null; locked: boolean }) {
  switch (testState) {
    case "ok":
      return (
        <span className="token-chip token-chip--ok">
          Connected{login && <span className="token-chip__login">@{login}</span>}
        </span>
      );
    case "error":
      return <span className="token-chip token-chip--error">Connection Error</span>;
    case "testing":
      return (
        <span className="token-chip token-chip--testing">
          <LoaderCircle size={12} className="spin" /> Testing...
        </span>
      );
    case "idle":
      return <span className="token-chip token-chip--idle">{locked ? "Llavero bloqueado" : "Not configured"}</span>;
  }
}

function MainButtonIcon({ busy, testState }: { busy: boolean; testState: TestState }) {
  if (busy) return <LoaderCircle size={16} className="spin" />;
  if (testState === "error") return <RefreshCw size={16} />;
  if (testState === "ok") return <Check size={16} />;
  return null;
}

/** The keychain's refusal, and for a locked one the way to raise its unlock prompt again. */
function KeychainPanel({ problem, onUnlock }: { problem: KeychainProblem; onUnlock: () => void }) {
  return (
    <div className="token-card__error token-card__error--keychain" role="alert">
      <LockKeyhole size={18} />
      <div>
        <p>{keychainProblemText(problem)}</p>
        {problem.error.kind === "locked" && (
          <p className="token-card__unlock">
            {LOCKED_LINE}{" "}
            <button type="button" className="token-card__unlock-button" onClick={onUnlock}>
              {UNLOCK_LABEL}
            </button>
          </p>
        )}
      </div>
    </div>
  );
}

const TEST_EFFECTS = {
  fetch: rateLimitedFetch,
  saveToken,
  setToken: (provider: ProviderId, token: string) => useAppStore.getState().setToken(provider, token),
  setServiceStatus: (provider: ProviderId, status: ServiceStatus) =>
    useAppStore.getState().setServiceStatus(provider, status),
  setGithubUser: (login: string | null) => useAppStore.getState().setGithubUser(login),
};

/**
 * Entering, testing, storing and removing one provider's token. The test status lives in the
 * provider's slice, so a test that runs while the card is left shows up again when it is back;
 * the field follows the stored token until the user edits it.
 */
export function TokenCard({ row }: { row: ProviderSetting }) {
  const storedToken = useAppStore((state) => state.tokens[row.key]);
  const serviceStatus = useAppStore((state) => state.serviceStatus[row.key]);
  const githubUser = useAppStore((state) => (row.key === "github" ? state.githubUser : null));
  const cardTest = useTokenTests((tests) => tests[row.key]);
  const keychainLocked = useKeychainFault((state) => state.fault === "locked");

  // null: the user has not edited the field, which shows the stored token (also one loaded late).
  const [draft, setDraft] = useState<string | null>(null);
  const [revealed, setRevealed] = useState(false);
  const [deleting, setDeleting] = useState(false);
  const [helpOpen, setHelpOpen] = useState(false);

  useLayoutEffect(() => openCard(row.key), [row.key]);

  const input = draft ?? storedToken;
  const testState = cardTest.testState ?? initialTestState(serviceStatus, storedToken);
  const { message, saving, keychain } = cardTest;
  const buttonState = { testState, saving, input, storedToken };
  const busy = isBusy(buttonState);

  const onType = (value: string) => {
    setDraft(value);
    markEdited(row.key, testState);
  };

  const test = () => void startConnectionTest(row, input, TEST_EFFECTS);

  const remove = async () => {
    beginDelete(row.key);
    setDeleting(true);
    try {
      await deleteToken(row.key);
    } catch (error) {
      // Still stored: the card and the store keep it, and say why.
      reportKeychainProblem(row.key, { action: "delete", error: readVaultError(error) });
      setDeleting(false);
      return;
    }
    const store = useAppStore.getState();
    setDraft(null);
    store.setToken(row.key, "");
    store.setServiceStatus(row.key, "idle");
    setDeleting(false);
  };

  // Removing a provider's whole configuration asks as every whole-item delete does; the keychain's
  // unlock retry below does not ask again, the user already said yes.
  const askRemove = async () => {
    if (await confirmDestructive(`¿Eliminar la configuración de ${row.name}?`, "Eliminar")) await remove();
  };

  const reset = () => {
    abandonTest(row.key);
    setDraft("");
  };

  return (
    <section className="token-card" data-provider={row.key} aria-label={`${row.name} Integration`}>
      <header className="token-card__header">
        <ProviderLogo provider={row.key} size={48} />
        <h2 className="token-card__title" lang="en">{row.name} Integration</h2>
        <StatusChip testState={testState} login={githubUser} locked={keychainLocked && storedToken === ""} />
      </header>

      {testState === "error" && message && (
        <div className="token-card__error" role="alert">
          <CircleExclamationPoint size={18} />
          <div>
            <strong>Authentication Failed</strong>
            <p>
              {message}
              {ERROR_SUFFIX}
            </p>
          </div>
        </div>
      )}

      {keychain && <KeychainPanel problem={keychain} onUnlock={keychain.action === "save" ? test : remove} />}

      <label className="token-field">
        <span className="token-field__label">{row.fieldLabel}</span>
        <span className={`token-field__box${testState === "error" ? " token-field__box--error" : ""}`}>
          <Key size={16} className="token-field__icon" />
          <input
            className="token-field__input mono"
            type={revealed ? "text" : "password"}
            // Named by its provider alone: the label around it also holds the reveal button, and a
            // name taken from it would read that button and the field's masked value.
            aria-label={`Token de ${row.name}`}
            value={input}
            placeholder={row.placeholder}
            autoComplete="off"
            spellCheck={false}
            onChange={(event) => onType(event.target.value)}
          />
          <button
            type="button"
            className="token-field__reveal"
            aria-label={revealed ? "Ocultar token" : "Mostrar token"}
            onClick={() => setRevealed(!revealed)}
          >
            {revealed ? <EyeOff size={16} /> : <Eye size={16} />}
          </button>
        </span>
      </label>
      <p className="token-card__note">
        <Info size={12} /> Tokens almacenados de forma segura en el keychain del sistema.
        <ExternalLink href={row.docsUrl} className="token-card__docs">
          Ver docs <ExternalLinkIcon size={12} />
        </ExternalLink>
      </p>

      {!row.hideWorkspaceId && <WorkspaceField provider={row.key} />}

      <AccountsSection row={row} />

      <div className="token-help">
        <button type="button" className="token-help__toggle" aria-expanded={helpOpen} onClick={() => setHelpOpen(!helpOpen)}>
          <CircleQuestionMark size={16} />
          <span>How to get your {row.name} token</span>
          <ChevronDown size={16} className={`token-help__chevron${helpOpen ? " token-help__chevron--open" : ""}`} />
        </button>
        {helpOpen && (
          <div className="token-help__body">
            <ol>
              {row.helpInstructions.map((step) => (
                <li key={step}>{step}</li>
              ))}
            </ol>
            <ExternalLink href={row.docsUrl} className="token-help__link">
              Open {row.name} tokens page <ExternalLinkIcon size={12} />
            </ExternalLink>
          </div>
        )}
      </div>

      <div className="token-card__actions">
        <button
          type="button"
          className="token-card__delete"
          disabled={storedToken === "" || deleting}
          onClick={() => void askRemove()}
        >
          {deleting ? <LoaderCircle size={14} className="spin" /> : <Trash size={14} />} Delete Configuration
        </button>
        <button type="button" className="token-card__reset" onClick={reset}>
          Reset Token
        </button>
      </div>

      <button
        type="button"
        className={`token-card__main${testState === "ok" ? " token-card__main--ok" : ""}`}
        disabled={mainButtonDisabled(buttonState)}
        onClick={test}
      >
        <MainButtonIcon busy={busy} testState={testState} />
        {mainButtonLabel(buttonState)}
      </button>
    </section>
  );
}
