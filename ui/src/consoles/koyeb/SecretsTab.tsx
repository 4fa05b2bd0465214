import { Eye, EyeOff, KeyRound, Plus, Trash2, X } from "lucide-react";
import { AnimatePresence, motion } from "../../core/motion";
import { useState } from "react";
import { relativeTimeEn } from "../../core/timeTexts";
import type { KoyebSecret } from "../../providers/koyeb/client";
import { koyebQueries, useKoyebCreateSecret, useKoyebDeleteSecret, useKoyebSecrets, useListMore } from "../../providers/queries";
import { useTaggedToken } from "../../providers/queries/shared";
import { ActionButton, CopyButton, loadedEmpty, MoreExist, PlaceholderRows, QueryFailure, withCount } from "../shared";

const BULLETS = "••••••••";
const NEVER_RETURNED = "Koyeb never returns a secret's value, so there is nothing to show";


// A secret's name, never its value, goes to the clipboard.
const COPY_NAME = { label: "Copy name", copied: "Copied!", holdMs: 1500 };

function SecretRow({ secret }: { secret: KoyebSecret }) {
  const [shown, setShown] = useState(false);
  const remove = useKoyebDeleteSecret();
  const ShowIcon = shown ? EyeOff : Eye;
  return (
    <div className="koyeb-secret-grid console-table__row koyeb-secret" data-secret={secret.name}>
      <span className="koyeb-cell-line">
        <span className="koyeb-key">
          <KeyRound size={13} aria-hidden="true" />
        </span>
        <span className="koyeb-cell">
          <span className="koyeb-mono truncate">{secret.name}</span>
          <span className="koyeb-small-caps">
            {secret.type} · updated {relativeTimeEn(secret.updated_at)}
          </span>
        </span>
      </span>
      <span className="koyeb-secret__tools">
        <span className="koyeb-mono koyeb-muted" title={NEVER_RETURNED}>
          {BULLETS}
        </span>
        <button
          type="button"
          className="icon-button"
          title={`${shown ? "Hide" : "Show"} — ${NEVER_RETURNED}`}
          aria-label={shown ? "Hide" : "Show"}
          aria-pressed={shown}
          onClick={() => setShown(!shown)}
        >
          <ShowIcon size={13} aria-hidden="true" />
        </button>
        <CopyButton text={secret.name} words={COPY_NAME} />
        {/* A row's delete asks as every row's delete does: the first press arms it. */}
        <ActionButton icon={Trash2} title="Delete" variant="danger" confirm run={() => remove.mutateAsync(secret.id)} />
      </span>
    </div>
  );
}

function CreateForm({ onDone }: { onDone: () => void }) {
  const [name, setName] = useState("");
  const [value, setValue] = useState("");
  const [type, setType] = useState("sensitive");
  const create = useKoyebCreateSecret();
  const submit = () => {
    if (name.trim() === "" || value.trim() === "" || create.isPending) return;
    create.mutate({ name: name.trim(), value: value.trim() }, { onSuccess: onDone });
  };
  return (
    <motion.form
      className="koyeb-secret-form"
      initial={{ height: 0, opacity: 0 }}
      animate={{ height: "auto", opacity: 1 }}
      exit={{ height: 0, opacity: 0 }}
      onSubmit={(event) => {
        event.preventDefault();
        submit();
      }}
    >
      <div className="koyeb-secret-form__fields">
        <input className="console-input" placeholder="Secret name" aria-label="Secret name" value={name} onChange={(e) => setName(e.target.value)} />
        <input className="console-input" placeholder="Secret value" aria-label="Secret value" value={value} onChange={(e) => setValue(e.target.value)} />
        {/* Koyeb keeps both kinds as one plain secret whose value it never hands back. */}
        <select className="console-input" aria-label="Secret type" value={type} onChange={(e) => setType(e.target.value)} title="Koyeb stores either kind as a secret whose value it never returns">
          <option value="sensitive">Sensitive</option>
          <option value="simple">Simple</option>
        </select>
      </div>
      <div className="koyeb-secret-form__buttons">
        <button type="button" className="console-button" onClick={onDone}>
          Cancel
        </button>
        <button type="submit" className="console-button koyeb-solid" disabled={create.isPending}>
          {create.isPending ? "Creating..." : "Create"}
        </button>
      </div>
      {create.isError && <p className="console-form-error">Error: {create.error.message}</p>}
    </motion.form>
  );
}

/** The account's secrets by name; values go in once and never come back. */
export function SecretsTab() {
  const secrets = useKoyebSecrets();
  const [creating, setCreating] = useState(false);
  const list = secrets.data ?? [];
  const more = useListMore(koyebQueries.secrets(useTaggedToken("koyeb")));
  return (
    <div className="console-stack">
      <section className="console-card">
        <h2 className="console-card__head">
          <KeyRound size={14} aria-hidden="true" /> {withCount("Secrets", secrets.data?.length)}
          <span className="console-card__aside">
            <button type="button" className="console-button koyeb-tinted" onClick={() => setCreating(!creating)}>
              {creating ? <X size={14} aria-hidden="true" /> : <Plus size={14} aria-hidden="true" />} {creating ? "Cancel" : "New Secret"}
            </button>
          </span>
        </h2>
        <AnimatePresence initial={false}>{creating && <CreateForm key="form" onDone={() => setCreating(false)} />}</AnimatePresence>
        {/* The form stays: a secret can be created while the list cannot be read. */}
        <QueryFailure provider="koyeb" query={secrets} />
        {secrets.isPending ? (
          <PlaceholderRows count={4} />
        ) : loadedEmpty(secrets, list.length) ? (
          <div className="console-empty" lang="en">
            <KeyRound size={24} aria-hidden="true" />
            No secrets found
          </div>
        ) : (
          list.length > 0 && (
            <>
              <div className="koyeb-secret-grid console-table__head" lang="en">
                <span>Name</span>
                <span>Type</span>
                <span>Updated</span>
                <span />
              </div>
              {list.map((s) => (
                <SecretRow key={s.id} secret={s} />
              ))}
            </>
          )
        )}
        {more && <MoreExist provider="koyeb" what="secrets" />}
      </section>
    </div>
  );
}
