// The rooms of the document, lowest first: bridge, core, then dialogs and providers, alerting,
// and the views on top. A room imports only rooms below it; the shell composes the other views,
// which never import it or each other, and a console reaches another only through
// consoles/shared. Entry points beside the rooms (main.tsx, prepaint.ts) may use any room.
const room = (...names) => `^src/(${names.join("|")})/`;
const VIEWS = ["shell", "consoles", "topology"];
const TEST_SUPPORT = "(^|/)testing(/|\\.tsx?$)";

/** A room that may import only the rooms named in `below` (and itself). */
const downwardOnly = (name, above) => ({
  name: `${name}-imports-downward`,
  comment: `${name} imports only rooms below it`,
  severity: "error",
  from: { path: room(name) },
  to: { path: room(...above), pathNot: TEST_SUPPORT },
});

// Imports that break the rules today and are being moved by work in progress; each line goes
// when its move lands. [importer, imported]
const BEING_MOVED = [
  ["src/alerting/trayState.ts", "src/topology/model.ts"], // being moved
  ["src/alerting/trayState.test.ts", "src/topology/model.ts"], // being moved
  ["src/providers/httpAnswer.ts", "src/providers/rateLimitedFetch.ts"], // being moved
  ["src/core/mirrorStart.ts", "src/dialogs/toast.ts"], // being moved
  ["src/providers/rateLimitedFetch.ts", "src/providers/httpAnswer.ts"], // being moved
];

const exactly = (file) => `^${file.replace(/[.]/g, "\\.")}$`;
const matches = (pattern, file) => pattern === undefined || new RegExp(pattern).test(file);

/** The rule, less the imports of BEING_MOVED it would report. */
function exceptingBeingMoved(rule) {
  const own = BEING_MOVED.filter(([from, to]) => matches(rule.from.path, from) && matches(rule.to.path, to));
  const importers = [...new Set(own.map(([from]) => from))];
  if (importers.length === 0) return [rule];
  const pathNot = (more) => [rule.to.pathNot, ...more].filter(Boolean);
  return [
    { ...rule, from: { ...rule.from, pathNot: [rule.from.pathNot, ...importers.map(exactly)].flat().filter(Boolean) } },
    ...importers.map((file) => ({
      ...rule,
      from: { path: exactly(file) },
      to: { ...rule.to, pathNot: pathNot(own.filter(([from]) => from === file).map(([, to]) => exactly(to))) },
    })),
  ];
}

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
      name: "test-support-only-in-tests",
      comment: "test support stays out of the product",
      severity: "error",
      from: { path: "^src/", pathNot: ["\\.test\\.tsx?$", TEST_SUPPORT] },
      to: { path: TEST_SUPPORT },
    },
];

module.exports = {
  forbidden: rules.flatMap(exceptingBeingMoved),
  options: {
    doNotFollow: { path: "node_modules" },
    exclude: { path: "node_modules" },
    tsPreCompilationDeps: true,
    tsConfig: { fileName: "tsconfig.json" },
    enhancedResolveOptions: { extensions: [".ts", ".tsx", ".js", ".mjs"] },
  },
};
