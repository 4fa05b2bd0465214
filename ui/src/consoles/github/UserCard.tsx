import { useState } from "react";
import { useGithubUser } from "../../providers/queries";
import { QueryFailure } from "../shared";

/** The avatar, or the login's first letter where the picture cannot be loaded (offline, refused). */
function Avatar({ url, login }: { url: string; login: string }) {
  const [failed, setFailed] = useState(false);
  if (failed || url === "") {
    return (
      <span className="github-user__avatar github-user__avatar--letter" role="img" aria-label={login}>
        {login.charAt(0).toUpperCase()}
      </span>
    );
  }
  return <img className="github-user__avatar" src={url} alt={login} width={48} height={48} onError={() => setFailed(true)} />;
}

/**
 * Who the token belongs to, with its own failure; `quiet` where the tab's list failed too and its
 * panel already says GitHub could not be reached, so the one failure is not told twice.
 */
export function UserCard({ quiet }: { quiet: boolean }) {
  const query = useGithubUser();
  const user = query.data;
  const failure = quiet ? null : <QueryFailure provider="github" query={query} />;
  if (!user) return failure;
  return (
    <>
      {failure}
      <section className="github-user">
        <Avatar key={user.avatar_url} url={user.avatar_url} login={user.login} />
        <div>
          <p className="github-user__name">{user.name || user.login}</p>
          <p className="github-user__login">@{user.login}</p>
          <p className="github-user__counts">
            {user.public_repos} public repos
            {user.total_private_repos !== undefined && ` · ${user.total_private_repos} private repos`}
          </p>
        </div>
      </section>
    </>
  );
}
