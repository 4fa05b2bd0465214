import { useState } from "react";
import { errorText } from "../../bridge/invoke";
import { useAppStore } from "../../core/appStore";
import { useGithubRepos, useVercelCreateProject, useVercelGitNamespaces, useVercelGitRepos } from "../../providers/queries";
import { ConsoleModal, firstFailure, loadedEmpty, QueryFailure } from "../shared";
import { FRAMEWORK_CHOICES, newProjectRecord, type NewProjectForm } from "./projects";

const EMPTY_FORM: NewProjectForm & { namespace: string } = {
  name: "",
  framework: "",
  useGithub: false,
  githubRepo: "",
  namespace: "",
  namespaceRepo: "",
};

type Form = typeof EMPTY_FORM;

/**
 * The options of a repository list: its own first entry, then a loading or empty line, then the
 * list. A list that could not be read has only the first entry; the failure is told under it.
 */
function RepoOptions({ first, query, items }: { first: string; query: { isLoading: boolean; isSuccess: boolean }; items: [string, string][] }) {
  return (
    <>
      <option value="">{first}</option>
      {query.isLoading ? (
        <option disabled>Loading…</option>
      ) : loadedEmpty(query, items.length) ? (
        <option disabled>No repos found</option>
      ) : (
        items.map(([value, text]) => (
          <option key={value} value={value}>
            {text}
          </option>
        ))
      )}
    </>
  );
}

function GithubRepoField({ value, onChange }: { value: string; onChange: (repo: string) => void }) {
  const repos = useGithubRepos();
  const items = (repos.data ?? []).map((r): [string, string] => [r.full_name, `${r.full_name} ${r.language ? `· ${r.language}` : ""}`.trim()]);
  return (
    <>
      <label className="console-field">
        Repository
        <select className="console-input" value={value} onChange={(e) => onChange(e.target.value)}>
          <RepoOptions first="— Select repository —" query={repos} items={items} />
        </select>
      </label>
      <QueryFailure provider="github" query={repos} />
    </>
  );
}

function NamespaceFields({ form, update }: { form: Form; update: (change: Partial<Form>) => void }) {
  const namespacesQuery = useVercelGitNamespaces();
  const namespaces = namespacesQuery.data ?? [];
  // The provider searches a namespace's repositories with its git provider named.
  const chosen = namespaces.find((ns) => String(ns.id) === form.namespace);
  const repos = useVercelGitRepos(chosen?.id, chosen?.provider);
  const items = (repos.data ?? []).map((r): [string, string] => [`${r.owner}/${r.name}`, `${r.owner}/${r.name}`]);
  return (
    <>
      <label className="console-field">
        Git namespace (optional)
        <select className="console-input" value={form.namespace} onChange={(e) => update({ namespace: e.target.value, namespaceRepo: "" })}>
          <option value="">— Select namespace —</option>
          {namespaces.map((ns) => (
            <option key={ns.id} value={String(ns.id)}>
              {ns.name} ({ns.provider})
            </option>
          ))}
        </select>
      </label>
      {form.namespace && (
        <label className="console-field">
          Repository
          <select className="console-input" value={form.namespaceRepo} onChange={(e) => update({ namespaceRepo: e.target.value })}>
            <RepoOptions first="— Select repo —" query={repos} items={items} />
          </select>
        </label>
      )}
      <QueryFailure provider="vercel" query={firstFailure([namespacesQuery, repos])} />
    </>
  );
}

/** "New Vercel Project": a name, an optional repository by one of two paths, a framework. */
export function NewProjectDialog({ open, onClose }: { open: boolean; onClose: () => void }) {
  const hasGithub = useAppStore((state) => state.tokens.github !== "");
  const create = useVercelCreateProject();
  const [form, setForm] = useState<Form>(EMPTY_FORM);
  const update = (change: Partial<Form>) => setForm((current) => ({ ...current, ...change }));

  const close = () => {
    setForm(EMPTY_FORM);
    onClose();
  };
  const submit = () => {
    create.mutate(newProjectRecord(form), { onSuccess: close });
  };

  return (
    <ConsoleModal open={open} title="New Vercel Project" onClose={close}>
      <label className="console-field">
        Project name *
        <input className="console-input" value={form.name} placeholder="my-awesome-app" onChange={(e) => update({ name: e.target.value })} />
      </label>
      {hasGithub && (
        <label className="console-check">
          <input
            type="checkbox"
            checked={form.useGithub}
            onChange={(e) => update({ useGithub: e.target.checked, namespace: "", namespaceRepo: "", githubRepo: "" })}
          />
          Use GitHub PAT to list repos
        </label>
      )}
      {form.useGithub ? (
        <GithubRepoField value={form.githubRepo} onChange={(githubRepo) => update({ githubRepo })} />
      ) : (
        <NamespaceFields form={form} update={update} />
      )}
      <label className="console-field">
        Framework (optional)
        <select className="console-input" value={form.framework} onChange={(e) => update({ framework: e.target.value })}>
          {FRAMEWORK_CHOICES.map(([value, text]) => (
            <option key={value} value={value}>
              {text}
            </option>
          ))}
        </select>
      </label>
      <button
        type="button"
        className="console-button console-button--solid console-modal__submit"
        disabled={form.name.trim() === "" || create.isPending}
        onClick={submit}
      >
        {create.isPending ? "Creating…" : "Create Project"}
      </button>
      {create.isError && <p className="console-form-error">Error: {errorText(create.error)}</p>}
    </ConsoleModal>
  );
}
