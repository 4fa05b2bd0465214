import { useGithubUser } from "../../providers/queries";

/** Who the token belongs to; hidden while unknown or when the provider refuses. */
export function UserCard() {
  const { data: user } = useGithubUser();
  if (!user) return null;
  return (
    <section className="github-user">
      <img className="github-user__avatar" src={user.avatar_url} alt={user.login} width={48} height={48} />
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
