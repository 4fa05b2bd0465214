import "./styles/fonts.css";
import "./styles/theme.css";
import "./styles/shell.css";
import "./styles/onboarding.css";
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { startDomainWatch } from "./alerting/domainsStart";
import { startAlerting } from "./alerting/start";
import { QueryProvider, createQueryClient, openSnapshotCache } from "./providers/queryClient";
import { RootGate } from "./shell/RootGate";
import { startHiddenRelease } from "./shell/dashboard/dashboardQueries";
import { beginGateStartup } from "./shell/rootGate";
import { storedCertificateMemory, takeWarning } from "./topology/checks/certificates";
import { startBackgroundMonitor } from "./topology/monitor/start";

// Where a start goes inside the page: bench/start_timeline.mjs reads these marks.
performance.mark("start:script");
startAlerting();

/** How long the first draw waits for the snapshot and the keychain: both are in well before. */
const FIRST_DRAW_WAIT_MS = 150;

// The snapshot and the keychain are read while the document starts, not after React's first
// frame: when both are back in time, that frame already shows the dashboard from its snapshot
// (or the onboarding), with no spinner before it. A keychain that takes longer (one asking to be
// unlocked) gets the spinner.
const cache = openSnapshotCache(createQueryClient());
const startup = beginGateStartup(cache);
startBackgroundMonitor(cache.client, startup.done);
startHiddenRelease(cache.client);
// The domains' warnings share the nodes' memory: one warning per certificate and threshold, across reloads.
const certificates = storedCertificateMemory(localStorage);
startDomainWatch(cache.client, startup.done, (key, tls) => takeWarning(certificates, key, tls));
const bothIn = Promise.all([startup.done, cache.restored]);
await Promise.race([bothIn, new Promise((resolve) => setTimeout(resolve, FIRST_DRAW_WAIT_MS))]);

performance.mark("start:render");
createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <QueryProvider cache={cache}>
      <RootGate startup={startup} />
    </QueryProvider>
  </StrictMode>,
);
