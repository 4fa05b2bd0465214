/** How a row's detail opens under it and folds away: height and opacity together. */
export const UNFOLD = {
  initial: { height: 0, opacity: 0 },
  animate: { height: "auto", opacity: 1 },
  exit: { height: 0, opacity: 0 },
  transition: { duration: 0.25 },
} as const;
