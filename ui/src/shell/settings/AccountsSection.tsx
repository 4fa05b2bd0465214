import { LoaderCircle, Pencil, Plus, RefreshCw, Trash } from "lucide-react";
import { useEffect, useState } from "react";
import { create } from "zustand";
import { FIRST_ACCOUNT } from "../../core/accounts";
import { useAppStore } from "../../core/appStore";
import { deleteToken, readVaultError, saveToken } from "../../core/tokens";
import { confirmDestructive } from "../../dialogs/confirmDestructive";
import type { AccountScope } from "../../providers/descriptor";
import { useAccountTokens, type AccountToken } from "../../providers/queries/shared";
import { rateLimitedFetch } from "../../providers/rateLimitedFetch";
import { addAccount, checkToken, scopeChoices, type AddEffects } from "./accountActions";
import { keychainProblemText } from "./keychainTexts";
import type { ProviderSetting } from "./providerSettings";
import "./accounts.css";

/** The last test of each account this session, by `provider/account`. */
type Check = { state: "testing" } | { state: "ok" } | { state: "error"; message: string };
const useAccountChecks = create<Record<string, Check>>(() => ({}));
const checkKey = (provider: string, account: string) => `${provider}/${account}`;

const ADD_EFFECTS: AddEffects = {
  fetch: rateLimitedFetch,
  saveToken,
  setAccount: (provider, account, token) => useAppStore.getState().setAccount(provider, account, token),
};

/** The scope the account's token sees, read once per token and team; null while unknown. */
function useScopeName(row: ProviderSetting, entry: AccountToken): string | null {
  const [scope, setScope] = useState<string | null>(null);
  const { token, teamId } = entry;
  useEffect(() => {
    if (!row.readScope) return;
    let live = true;
    row.readScope({ token, teamId }).then(
      (name) => live && setScope(name),
      () => live && setScope(null),
    );
    return () => {
      live = false;
    };
  }, [row, token, teamId]);
  return scope;
}

function CheckChip({ check, first, status }: { check: Check | undefined; first: boolean; status: string }) {
  const state = check?.state ?? (first && status !== "idle" ? status : "idle");
  const text = { testing: "Probando...", ok: "Conectada", error: "Error de conexión", idle: "Sin probar" }[state] ?? "Sin probar";
  return <span className={`account-row__state account-row__state--${state}`}>{text}</span>;
}

function AccountRow({ row, entry }: { row: ProviderSetting; entry: AccountToken }) {
  const provider = row.key;
  const { account, label } = entry;
  const first = account.id === FIRST_ACCOUNT;
  const check = useAccountChecks((checks) => checks[checkKey(provider, account.id)]);
  const status = useAppStore((state) => state.serviceStatus[provider]);
  const scope = useScopeName(row, entry);
  const [renaming, setRenaming] = useState<string | null>(null);
  const [problem, setProblem] = useState<string | null>(null);

  const test = async () => {
    const key = checkKey(provider, account.id);
    useAccountChecks.setState({ [key]: { state: "testing" } });
    const verdict = await checkToken(row, entry.token, rateLimitedFetch);
    useAccountChecks.setState({ [key]: verdict.ok ? { state: "ok" } : { state: "error", message: verdict.message } });
    if (first) useAppStore.getState().setServiceStatus(provider, verdict.ok ? "ok" : "error");
  };

  const rename = () => {
    if (renaming !== null) useAppStore.getState().setAccount(provider, { ...account, name: renaming.trim() });
    setRenaming(null);
  };

  const remove = async () => {
    if (!(await confirmDestructive(`¿Eliminar la cuenta ${label} de ${row.name}?`, "Eliminar"))) return;
    try {
      await deleteToken(provider, account.id);
    } catch (error) {
      setProblem(keychainProblemText({ action: "delete", error: readVaultError(error) }));
      return;
    }
    const store = useAppStore.getState();
    store.removeAccount(provider, account.id);
    if (first) store.setServiceStatus(provider, "idle");
  };

  return (
    <li className="account-row" data-account={account.id}>
      <div className="account-row__text">
        {renaming === null ? (
          <span className="account-row__name">{label}</span>
        ) : (
          <input
            className="account-row__rename"
            aria-label={`Nombre de la cuenta ${label}`}
            value={renaming}
            autoFocus
            onChange={(event) => setRenaming(event.target.value)}
            onBlur={rename}
            onKeyDown={(event) => event.key === "Enter" && rename()}
          />
        )}
        {scope !== null && <span className="account-row__scope">{scope}</span>}
        {check?.state === "error" && <span className="account-row__problem">{check.message}</span>}
        {problem && <span className="account-row__problem" role="alert">{problem}</span>}
      </div>
      <CheckChip check={check} first={first} status={status} />
      <button type="button" className="account-row__button" aria-label={`Renombrar ${label}`} onClick={() => setRenaming(account.name || label)}>
        <Pencil size={14} />
      </button>
      <button type="button" className="account-row__button" aria-label={`Probar ${label}`} disabled={check?.state === "testing"} onClick={() => void test()}>
        {check?.state === "testing" ? <LoaderCircle size={14} className="spin" /> : <RefreshCw size={14} />}
      </button>
      <button type="button" className="account-row__button" aria-label={`Eliminar ${label}`} onClick={() => void remove()}>
        <Trash size={14} />
      </button>
    </li>
  );
}

/**
 * A new account: its token is tested before anything is kept. Where the provider has teams
 * (Vercel), a token the provider accepts first lists them, and the user picks its scope.
 */
function AddAccountForm({ row, existing, onDone }: { row: ProviderSetting; existing: readonly string[]; onDone: () => void }) {
  const [name, setName] = useState("");
  const [token, setToken] = useState("");
  const [teams, setTeams] = useState<AccountScope[] | null>(null);
  const [teamId, setTeamId] = useState("");
  const [busy, setBusy] = useState(false);
  const [message, setMessage] = useState<string | null>(null);
  const picking = row.listScopes !== undefined && teams === null;

  const findTeams = async () => {
    const verdict = await checkToken(row, token, rateLimitedFetch);
    if (!verdict.ok) return setMessage(verdict.message);
    setTeams(await row.listScopes!(token).catch(() => []));
  };

  const add = async () => {
    const outcome = await addAccount(row, existing, { name, token, teamId }, ADD_EFFECTS);
    if (outcome.state === "refused") return setMessage(outcome.message);
    if (outcome.state === "unsaved") return setMessage(keychainProblemText({ action: "save", error: outcome.error }));
    // The provider has just accepted its token.
    useAccountChecks.setState({ [checkKey(row.key, outcome.account.id)]: { state: "ok" } });
    onDone();
  };

  const submit = async () => {
    setBusy(true);
    setMessage(null);
    await (picking ? findTeams() : add());
    setBusy(false);
  };

  const onToken = (value: string) => {
    setToken(value);
    setTeams(null);
    setTeamId("");
  };

  return (
    <form
      className="account-form"
      aria-label={`Nueva cuenta de ${row.name}`}
      onSubmit={(event) => {
        event.preventDefault();
        void submit();
      }}
    >
      <input className="account-form__input" aria-label="Nombre de la cuenta" placeholder="Nombre (ej: Trabajo)" value={name} onChange={(event) => setName(event.target.value)} />
      <input
        className="account-form__input mono"
        aria-label={`Token de la nueva cuenta de ${row.name}`}
        type="password"
        placeholder={row.placeholder}
        autoComplete="off"
        spellCheck={false}
        value={token}
        onChange={(event) => onToken(event.target.value)}
      />
      {teams !== null && (
        <select className="account-form__input" aria-label="Equipo" value={teamId} onChange={(event) => setTeamId(event.target.value)}>
          {scopeChoices(teams).map((team) => (
            <option key={team.id} value={team.id}>
              {team.name}
            </option>
          ))}
        </select>
      )}
      {message && (
        <p className="account-row__problem" role="alert">
          {message}
        </p>
      )}
      <div className="account-form__actions">
        <button type="button" className="account-row__button" onClick={onDone}>
          Cancelar
        </button>
        <button type="submit" className="account-form__submit" disabled={busy || token.trim() === ""}>
          {busy && <LoaderCircle size={14} className="spin" />} {picking ? "Probar token" : "Probar y añadir"}
        </button>
      </div>
    </form>
  );
}

/** Every account of the provider, each tested, renamed and removed on its own, and the way to add one. */
export function AccountsSection({ row }: { row: ProviderSetting }) {
  const entries = useAccountTokens(row.key);
  const kept = useAppStore((state) => state.accounts[row.key]);
  const [adding, setAdding] = useState(false);
  // Ids of accounts whose token could not be read are taken too: a new one must not overwrite them.
  const existing = [...new Set([...kept, ...entries.map((entry) => entry.account)].map((account) => account.id))];
  return (
    <section className="accounts" aria-label={`Cuentas de ${row.name}`}>
      <h3 className="accounts__title">Cuentas</h3>
      {entries.length > 0 && (
        <ul className="accounts__list">
          {entries.map((entry) => (
            <AccountRow key={entry.account.id} row={row} entry={entry} />
          ))}
        </ul>
      )}
      {adding ? (
        <AddAccountForm row={row} existing={existing} onDone={() => setAdding(false)} />
      ) : (
        <button type="button" className="accounts__add" onClick={() => setAdding(true)}>
          <Plus size={14} /> Añadir cuenta
        </button>
      )}
    </section>
  );
}
