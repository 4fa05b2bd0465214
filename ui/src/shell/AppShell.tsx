import { useEffect } from "react";
import { FeedNotifier } from "../alerting/FeedNotifier";
import { OfflineBanner } from "./OfflineBanner";
import { runShellStartup } from "./rootGate";
import { Sidebar } from "./Sidebar";
import { Toaster } from "./Toaster";
import { ViewSwitcher } from "./ViewSwitcher";

export function AppShell() {
  useEffect(() => {
    runShellStartup().catch((error) => console.error("Token load of the shell failed", error));
  }, []);
  return (
    <div className="app-shell">
      <Toaster />
      <FeedNotifier />
      <Sidebar />
      <main className="main-panel">
        <OfflineBanner />
        <ViewSwitcher />
      </main>
    </div>
  );
}
