/// <reference types="vitest/config" />
import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import react from "@vitejs/plugin-react";
import { defineConfig } from "vite";
import { preloadFonts } from "./fontPreload";
import { prepaintEntry } from "./prepaintEntry";

// The provider origins come from one file shared with the host; the demo flavour points
// TORVANE_ORIGINS_FILE at the loopback mock providers.
const originsFile = process.env.TORVANE_ORIGINS_FILE ?? resolve(__dirname, "../config/origins.json");
const origins = JSON.parse(readFileSync(originsFile, "utf8"));

// The program's one version is the CMake project's: CMake passes it to the build; the dev server
// and the unit tests, started without CMake, read it from the same line.
function projectVersion(): string {
  if (process.env.TORVANE_VERSION) return process.env.TORVANE_VERSION;
  const cmake = readFileSync(resolve(__dirname, "../CMakeLists.txt"), "utf8");
  const found = /^project\(torvane VERSION ([0-9.]+)/m.exec(cmake);
  if (!found) throw new Error("no project version in CMakeLists.txt");
  return found[1];
}

// The faces the first screens draw: body, badges, headings and bold text, the dashboard's figures
// and the onboarding's welcome title. A face left out is found only by the first layout, and its
// text is drawn in a fallback face until it arrives.
const FIRST_SCREEN_FONTS = [
  "geist-sans-latin-400-normal.woff2",
  "geist-sans-latin-500-normal.woff2",
  "geist-sans-latin-600-normal.woff2",
  "geist-sans-latin-700-normal.woff2",
  "geist-mono-latin-400-normal.woff2",
  "mochiy-pop-one-latin-400-normal.woff2",
];

export default defineConfig({
  plugins: [react(), preloadFonts(FIRST_SCREEN_FONTS), prepaintEntry("prepaint", "src/prepaint.ts")],
  define: { __TORVANE_ORIGINS__: JSON.stringify(origins), __TORVANE_VERSION__: JSON.stringify(projectVersion()) },
  server: { port: 1420, strictPort: true },
  build: {
    // The host serves everything from its own table; inlined data URLs would only dodge the
    // content policy's font and image rules.
    assetsInlineLimit: 0,
    target: "es2022",
    sourcemap: false,
  },
  test: {
    environment: "jsdom",
    include: ["src/**/*.test.{ts,tsx}", "*.test.ts"],
  },
});
