import { useEffect } from "react";
import { useAppStore } from "../core/appStore";
import { showToast } from "../dialogs/toast";
import { watchNewNotifications } from "./toaster";

/** Turns new notification records into toasts, as far as their cause may interrupt; draws nothing itself. */
export function Toaster() {
  useEffect(() => watchNewNotifications(useAppStore, (record) => showToast(record.severity, record.title, record.body)), []);
  return null;
}
