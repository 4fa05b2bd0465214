import { useEffect } from "react";
import { startNotices } from "../alerting/notifier";
import { useAppStore } from "../core/appStore";

/** Runs the notice pipeline while the shell is up, so records become toasts; draws nothing itself. */
export function Toaster() {
  useEffect(() => startNotices(useAppStore), []);
  return null;
}
