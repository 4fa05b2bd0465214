import { GitBranch } from "lucide-react";
import { githubQueries, useGithubBranches, useListMore } from "../../providers/queries";
import { loadedEmpty, PlaceholderRows, QueryFailure } from "../shared";

interface BranchesTabProps {
  repo?: string;
  onChangeRepo: () => void;
  onBrowse: () => void;
}

function Branches({ repo, onChangeRepo }: { repo: string; onChangeRepo: () => void }) {
  const query = useGithubBranches(repo);
  const branches = query.data ?? [];
  const more = useListMore(githubQueries.branches(repo));
  return (
    <section>
      <div className="github-heading">
        <GitBranch size={15} aria-hidden="true" /> Branches — {repo}
        <button type="button" className="console-button github-heading__aside" onClick={onChangeRepo}>
          Change repo
        </button>
      </div>
      <QueryFailure provider="github" query={query} />
      {query.isPending ? (
        <PlaceholderRows count={5} />
      ) : loadedEmpty(query, branches.length) ? (
        <p className="console-empty" lang="en">No branches found</p>
      ) : (
        <ul className="github-branches">
          {branches.map((b) => (
            <li key={b.name} className="github-branch">
              <GitBranch size={13} aria-hidden="true" />
              <span className="github-mono truncate">{b.name}</span>
              {b.protected && <span className="github-protected">Protected</span>}
            </li>
          ))}
        </ul>
      )}
      {more && <p className="github-more">Showing the first 100 branches; more exist on GitHub.</p>}
    </section>
  );
}

/** The chosen repository's branches, or the way back to choosing one. */
export function BranchesTab({ repo, onChangeRepo, onBrowse }: BranchesTabProps) {
  if (repo) return <Branches repo={repo} onChangeRepo={onChangeRepo} />;
  return (
    <div className="console-empty" lang="en">
      <GitBranch size={24} aria-hidden="true" />
      Select a repo to see its branches
      <button type="button" className="console-button" onClick={onBrowse}>
        Browse repos
      </button>
    </div>
  );
}
