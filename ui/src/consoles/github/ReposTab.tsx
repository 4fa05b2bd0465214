import { ExternalLink as LinkIcon, FolderGit2 } from "lucide-react";
import { motion } from "../../core/motion";
import { githubQueries, useGithubRepos, useListMore } from "../../providers/queries";
import { useTaggedToken } from "../../providers/queries/shared";
import type { GithubRepo } from "../../providers/github/client";
import { loadedEmpty, PlaceholderRows, QueryFailure, withCount } from "../shared";
import { filterRepos } from "./repos";

function RepoCard({ repo, selected, onPick }: { repo: GithubRepo; selected: boolean; onPick: (fullName: string) => void }) {
  return (
    <motion.div
      className={`github-repo${selected ? " github-repo--selected" : ""}`}
      data-repo={repo.full_name}
      role="button"
      tabIndex={0}
      aria-pressed={selected}
      initial={{ opacity: 0 }}
      animate={{ opacity: 1 }}
      onClick={() => onPick(repo.full_name)}
      onKeyDown={(event) => {
        if (event.target === event.currentTarget && (event.key === "Enter" || event.key === " ")) {
          event.preventDefault();
          onPick(repo.full_name);
        }
      }}
    >
      <FolderGit2 size={16} className="github-repo__icon" aria-hidden="true" />
      <div className="github-repo__text">
        <p className="github-repo__name truncate">{repo.full_name}</p>
        <p className="github-repo__line">
          {repo.language && <span>{repo.language}</span>}
          {repo.private ? <span className="github-private">Private</span> : <span>Public</span>}
          <span className="github-mono">{repo.default_branch}</span>
        </p>
      </div>
      {/* A plain link the web view opens itself; the card must not take the click as a pick. */}
      <a
        className="icon-button github-repo__link"
        href={repo.html_url}
        target="_blank"
        rel="noopener noreferrer"
        aria-label={`Open ${repo.full_name}`}
        onClick={(event) => event.stopPropagation()}
        onKeyDown={(event) => event.stopPropagation()}
      >
        <LinkIcon size={14} aria-hidden="true" />
      </a>
    </motion.div>
  );
}

/** The user's own repositories, newest push first; picking one shows its branches. */
export function ReposTab({ filter, selected, onPick }: { filter: string; selected?: string; onPick: (fullName: string) => void }) {
  const repos = useGithubRepos();
  const more = useListMore(githubQueries.repos(useTaggedToken("github")));
  const shown = filterRepos(repos.data ?? [], filter);
  return (
    <section>
      <h2 className="github-heading">
        <FolderGit2 size={15} aria-hidden="true" /> {withCount("Repositories", repos.data === undefined ? undefined : shown.length)}
      </h2>
      <QueryFailure provider="github" query={repos} />
      {repos.isPending ? (
        <PlaceholderRows count={8} />
      ) : loadedEmpty(repos, shown.length) ? (
        <div className="console-empty" lang="en">
          <FolderGit2 size={24} aria-hidden="true" />
          {filter !== "" ? "No repos match" : "No repositories"}
        </div>
      ) : (
        <div className="github-repos">
          {shown.map((repo) => (
            <RepoCard key={repo.id} repo={repo} selected={repo.full_name === selected} onPick={onPick} />
          ))}
        </div>
      )}
      {more && <p className="github-more">Showing the 100 most recently pushed repositories; more exist on GitHub.</p>}
    </section>
  );
}
