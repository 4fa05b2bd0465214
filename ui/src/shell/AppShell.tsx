import { FeedNotifier } from "../alerting/FeedNotifier";
import { OfflineBanner } from "./OfflineBanner";
import { Sidebar } from "./Sidebar";
import { Toaster } from "./Toaster";
import { ViewSwitcher } from "./ViewSwitcher";

export function AppShell() {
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
