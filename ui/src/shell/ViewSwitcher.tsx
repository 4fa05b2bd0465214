import { AnimatePresence, motion, useMotionTransition } from "../core/motion";
import { useAppStore } from "../core/appStore";
import { PlaceholderView } from "./PlaceholderView";
import { viewFor } from "./views";

const EASE = { duration: 0.18, ease: "easeOut" } as const;

/** The active view; keyed by id so each visit starts the view afresh. */
export function ViewSwitcher() {
  const activeView = useAppStore((state) => state.activeView);
  const View = viewFor(activeView);
  const fade = useMotionTransition(EASE);
  return (
    <div className="view-switcher">
      <AnimatePresence mode="wait" initial={false}>
        <motion.div
          key={activeView}
          className="view-switcher__view"
          initial={{ opacity: 0, y: 6 }}
          animate={{ opacity: 1, y: 0, transition: fade }}
          exit={{ opacity: 0, y: -4, transition: fade }}
        >
          {View ? <View /> : <PlaceholderView viewId={activeView} />}
        </motion.div>
      </AnimatePresence>
    </div>
  );
}
