import "./styles/fonts.css";
import "./styles/theme.css";
import "./styles/shell.css";
import "./styles/onboarding.css";
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { startAlerting } from "./alerting/start";
import { setNoticeDisplay } from "./core/notices";
import { QueryProvider } from "./providers/queryClient";
import { showToast } from "./shell/dialogs/toast";
import { RootGate } from "./shell/RootGate";

setNoticeDisplay(showToast);
startAlerting();

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <QueryProvider>
      <RootGate />
    </QueryProvider>
  </StrictMode>,
);
