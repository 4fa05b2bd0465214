// The theme's colours where a value must be literal, not a variable of theme.css:
// - a workflow's colour is stored with it and goes into its exported file, which has no theme;
// - the canvas library builds its arrow markers from a connection's colour, as SVG attributes
//   and as part of each marker's id, and those colours tint the edge's tag with an alpha suffix.
// Each value equals its variable in theme.css (checked by the test beside this file).
export const LITERAL_COLORS = {
  accent: "#818cf8",
  info: "#bdc2ff",
  ok: "#4ae176",
  teal: "#46e3b7",
  warn: "#f59e0b",
  caution: "#facc15",
  error: "#ffb4ab",
  "text-faint": "#909097",
} as const;
