import "@fontsource/geist-sans/latin-400.css";
import "@fontsource/geist-sans/latin-500.css";
import "@fontsource/geist-sans/latin-600.css";
import "@fontsource/geist-sans/latin-700.css";
import "@fontsource/geist-mono/latin-400.css";
import "@fontsource/geist-mono/latin-700.css";
import "@fontsource/mochiy-pop-one/latin-400.css";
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
