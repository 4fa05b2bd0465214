import "./styles/fonts.css";
import "./styles/theme.css";
import "./styles/shell.css";
import "./styles/onboarding.css";
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { startDesktopNotifications } from "./alerting/desktopNotifier";
import { watchTokenAttention } from "./alerting/tokenAttention";
import { useAppStore } from "./core/appStore";
import { QueryProvider } from "./providers/queryClient";
import { rateLimitedFetch } from "./providers/rateLimitedFetch";
import { RootGate } from "./shell/RootGate";

watchTokenAttention(rateLimitedFetch, useAppStore);
startDesktopNotifications(useAppStore);

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <QueryProvider>
      <RootGate />
    </QueryProvider>
  </StrictMode>,
);
