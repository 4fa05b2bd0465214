// The shell React draws. A returning user's start shows the dashboard's stored snapshot first (the
// same elements, inert) until React's first commit replaces it and marks the root as live, so a
// test that means the live page looks under this.
export const LIVE_SHELL = "#root[data-live] > .app-shell";
