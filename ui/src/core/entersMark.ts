// Kept apart from core/motion so that the page's first script, which reads the stored snapshot
// before React has loaded, can know the mark without loading the motion library.

/** What an element that animates in on its first draw carries; the shell's snapshot leaves it out. */
export const ENTERS_ATTRIBUTE = "data-enters";
