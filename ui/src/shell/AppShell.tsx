import { useLayoutEffect } from "react";
import { FeedNotifier } from "../alerting/FeedNotifier";
import { OtherAccountsReader } from "../providers/queries/otherAccounts";
import { OfflineBanner } from "./OfflineBanner";
import { ListWatch } from "./ListWatch";
import { CommandPalette } from "./palette/CommandPalette";
import { Sidebar } from "./Sidebar";
import { Toaster } from "./Toaster";
import { ViewSwitcher } from "./ViewSwitcher";

export function AppShell() {
  // The shell and its first view are in the document (read by bench/start_timeline.mjs).
  useLayoutEffect(() => void performance.mark("start:shell"), []);
  return (
    <div className="app-shell">
      <Toaster />
      <OtherAccountsReader />
      <FeedNotifier />
      <ListWatch />
      <CommandPalette />
      <Sidebar />
      <main className="main-panel">
        <OfflineBanner />
        <ViewSwitcher />
      </main>
    </div>
  );
}
