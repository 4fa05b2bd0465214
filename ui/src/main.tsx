import "./styles/fonts.css";
import "./styles/theme.css";
import "./styles/shell.css";
import "./styles/onboarding.css";
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { QueryProvider } from "./providers/queryClient";
import { RootGate } from "./shell/RootGate";

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <QueryProvider>
      <RootGate />
    </QueryProvider>
  </StrictMode>,
);
