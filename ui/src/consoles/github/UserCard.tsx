import { useState } from "react";
import { useGithubUser } from "../../providers/queries";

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

/** Who the token belongs to; hidden while unknown or when the provider refuses. */
export function UserCard() {
  const { data: user } = useGithubUser();
  if (!user) return null;
  return (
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
  );
}
