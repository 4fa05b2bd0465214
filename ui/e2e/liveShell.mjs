// The shell React draws. A returning user's start shows the dashboard's stored picture first (the
// same elements, inert) until React's first commit replaces it, so a test that means the live
// page looks under this.
export const LIVE_SHELL = "#root > .app-shell:not([inert])";
