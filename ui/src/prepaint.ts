// Runs before the page's own modules, which take a while to parse: a returning user sees the
// dashboard as last drawn until React's first commit replaces it.
import { showStoredPicture } from "./shell/firstPicture";

if (showStoredPicture(document, window.localStorage)) performance.mark("start:picture");
