// The rooms of the document, lowest first: bridge, core, then dialogs and providers, alerting,
// and the views on top. A room imports only rooms below it; the shell composes the other views,
// which never import it or each other, and a console reaches another only through
// consoles/shared. Entry points beside the rooms (main.tsx, prepaint.ts) may use any room.
const room = (...names) => `^src/(${names.join("|")})/`;
const VIEWS = ["shell", "consoles", "topology"];
const TEST_SUPPORT = "(^|/)testing(/|\\.tsx?$)";

/** A room that must not import the rooms named in `above`. */
const downwardOnly = (name, above) => ({
  name: `${name}-imports-downward`,
  comment: `${name} imports only rooms below it`,
  severity: "error",
  from: { path: room(name) },
  to: { path: room(...above), pathNot: TEST_SUPPORT },
});

const rules = [
    {
      name: "no-cycles",
      comment: "modules that import each other load in an order nobody chose",
      severity: "error",
      from: {},
      to: { circular: true },
    },
    downwardOnly("bridge", ["core", "dialogs", "providers", "alerting", ...VIEWS]),
    downwardOnly("core", ["dialogs", "providers", "alerting", ...VIEWS]),
    downwardOnly("dialogs", ["providers", "alerting", ...VIEWS]),
    downwardOnly("providers", ["dialogs", "alerting", ...VIEWS]),
    downwardOnly("alerting", VIEWS),
    downwardOnly("topology", ["shell", "consoles"]),
    downwardOnly("consoles", ["shell", "topology"]),
    {
      name: "consoles-stay-apart",
      comment: "a console reaches another only through consoles/shared",
      severity: "error",
      from: { path: "^src/consoles/([^/]+)/" },
      to: { path: "^src/consoles/", pathNot: ["^src/consoles/(shared|$1)/", TEST_SUPPORT] },
    },
    {
      name: "motion-through-core",
      comment: "core/motion marks what animates in, which the shell's stored snapshot leaves out",
      severity: "error",
      from: { path: "^src/", pathNot: ["^src/core/motion\\.ts$", "\\.test\\.tsx?$", TEST_SUPPORT] },
      to: { path: "^node_modules/(motion|framer-motion)/" },
    },
    {
      name: "test-support-only-in-tests",
      comment: "test support stays out of the product",
      severity: "error",
      from: { path: "^src/", pathNot: ["\\.test\\.tsx?$", TEST_SUPPORT] },
      to: { path: TEST_SUPPORT },
    },
];

module.exports = {
  forbidden: rules,
  options: {
    doNotFollow: { path: "node_modules" },
    tsPreCompilationDeps: true,
    tsConfig: { fileName: "tsconfig.json" },
    enhancedResolveOptions: { extensions: [".ts", ".tsx", ".js", ".mjs"] },
  },
};
