// Runs before the page's own modules, which take a while to parse: a returning user sees the
// dashboard as last drawn until React's first commit replaces it.
import { showStoredSnapshot } from "./shell/shellSnapshot";

// The mark keeps its name: the start benchmark and its recorded figures read it.
if (showStoredSnapshot(document, window.localStorage)) performance.mark("start:picture");
