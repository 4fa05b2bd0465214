import { Globe, KeyRound, LayoutDashboard, Mail, Users } from "lucide-react";
import { useDeferredValue, useState } from "react";
import { useInvalidate, useResendEmails } from "../../providers/queries";
import {
  AccountSwitcher,
  ConsoleAccountScope,
  ConsoleFrame,
  ConsoleSearch,
  EachAccount,
  NotConfiguredPanel,
  RefreshButton,
  useAnyAccount,
  useConsoleTabs,
  type ConsoleTab,
} from "../shared";
import { EmailsTab } from "./EmailsTab";
import { ApiKeysTab, AudiencesTab, DomainsTab } from "./ListTabs";
import { OverviewTab } from "./OverviewTab";
import "./resend.css";
import { useObserved } from "../../core/fetchingHeld";

type ResendTab = "overview" | "emails" | "domains" | "apikeys" | "audiences";

const TABS: readonly ConsoleTab<ResendTab>[] = [
  { key: "overview", label: "Overview", icon: LayoutDashboard },
  { key: "emails", label: "Emails", icon: Mail },
  { key: "domains", label: "Domains", icon: Globe },
  { key: "apikeys", label: "API Keys", icon: KeyRound },
  { key: "audiences", label: "Audiences", icon: Users },
];

function ConfiguredConsole() {
  const [search, setSearch] = useState("");
  // The long lists take the search text deferred: the field shows each keystroke at once, their
  // rows follow when drawn, and a keystroke that comes before they are drawn starts them over.
  const query = useDeferredValue(search);
  // An e-mail picked in the command palette opens on the Emails tab with its details shown.
  const { tab, focusItem, openTab } = useConsoleTabs("resend", TABS, "overview");
  const invalidate = useInvalidate();
  // The console keeps its main list polled whichever tab shows.
  useObserved(useResendEmails());

  return (
    <ConsoleFrame
      provider="resend"
      tabs={TABS}
      active={tab}
      onTab={openTab}
      tools={
        <>
          <AccountSwitcher provider="resend" merges />
          <ConsoleSearch provider="resend" value={search} onChange={setSearch} placeholder="Search..." />
          <RefreshButton onRefresh={() => invalidate(["resend"])} provider="resend" />
        </>
      }
    >
      {tab === "overview" && <OverviewTab now={Date.now()} />}
      {tab === "emails" && (
        <EachAccount provider="resend">
          <EmailsTab key={focusItem} search={query} initialOpen={focusItem} />
        </EachAccount>
      )}
      {tab === "domains" && <DomainsTab search={search} />}
      {tab === "apikeys" && <ApiKeysTab search={search} />}
      {tab === "audiences" && <AudiencesTab search={search} />}
    </ConsoleFrame>
  );
}

/** The Resend view: sending figures, e-mails, domains, keys and audiences; it only reads. */
export default function ResendConsole() {
  if (!useAnyAccount("resend")) return <NotConfiguredPanel provider="resend" text="Add your Resend API key in Settings to monitor email activity." />;
  return (
    <ConsoleAccountScope provider="resend">
      <ConfiguredConsole />
    </ConsoleAccountScope>
  );
}
