/** What the program is really built on, as the slides name it. */
export const WINDOW_SHELL_FRAMEWORK = "WebKitGTK";
export const UI_FRAMEWORK = "React";
