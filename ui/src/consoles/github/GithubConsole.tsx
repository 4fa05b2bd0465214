import { FolderGit2, GitBranch, PlayCircle } from "lucide-react";
import { useState } from "react";
import { useGithubBranches, useGithubRepos, useInvalidate } from "../../providers/queries";
import {
  AccountSwitcher,
  ConsoleAccountScope,
  ConsoleFrame,
  ConsoleSearch,
  NotConfiguredPanel,
  RefreshButton,
  useAnyAccount,
  useFocusRequest,
  type ConsoleTab,
} from "../shared";
import { BranchesTab } from "./BranchesTab";
import { ReposTab } from "./ReposTab";
import { RunsTab } from "./RunsTab";
import { UserCard } from "./UserCard";
import "./github.css";

type TabKey = "repos" | "branches" | "runs";

const TABS: readonly ConsoleTab<TabKey>[] = [
  { key: "repos", label: "Repos", icon: FolderGit2 },
  { key: "branches", label: "Branches", icon: GitBranch },
  { key: "runs", label: "Runs", icon: PlayCircle },
];

function ConfiguredConsole() {
  const [tab, setTab] = useState<TabKey>("repos");
  const [filter, setFilter] = useState("");
  const [selected, setSelected] = useState<string | undefined>();
  const invalidate = useInvalidate();
  const repos = useGithubRepos();
  // The same entries the tabs read: whether the list on screen failed, to say a failure once.
  const branches = useGithubBranches(tab === "branches" ? selected : undefined);
  const listFailed = (tab === "branches" ? branches : repos).isError;

  // A failed run's news opens the runs of its repository.
  useFocusRequest("github", TABS, (focusTab, repo) => {
    if (focusTab) setTab(focusTab);
    setSelected(repo);
  });

  const pick = (fullName: string) => {
    setSelected((current) => (current === fullName ? undefined : fullName));
    setTab("branches");
  };

  return (
    <ConsoleFrame
      provider="github"
      tabs={TABS}
      active={tab}
      onTab={(key) => {
        setSelected(undefined);
        setTab(key);
      }}
      tools={
        <>
          <AccountSwitcher provider="github" merges={false} />
          <ConsoleSearch provider="github" value={filter} onChange={setFilter} placeholder="Filter..." />
          <RefreshButton onRefresh={() => invalidate(["github"])} provider="github" />
        </>
      }
    >
      <UserCard quiet={listFailed} />
      {tab === "repos" && <ReposTab filter={filter} selected={selected} onPick={pick} />}
      {tab === "branches" && <BranchesTab repo={selected} onChangeRepo={() => setSelected(undefined)} onBrowse={() => setTab("repos")} />}
      {tab === "runs" && <RunsTab repo={selected} onRepo={setSelected} />}
    </ConsoleFrame>
  );
}

/** The "github" view: the token's user, the repositories they own, one repository's branches and its Actions runs. */
export default function GithubConsole() {
  return useAnyAccount("github") ? (
    <ConsoleAccountScope provider="github">
      <ConfiguredConsole />
    </ConsoleAccountScope>
  ) : (
    <NotConfiguredPanel provider="github" text="Add your GitHub Personal Access Token in Settings to browse repos and branches." />
  );
}
