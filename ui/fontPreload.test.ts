import { describe, expect, it } from "vitest";
import { preloadedFontFiles, type EmittedFile } from "./fontPreload";

const font = (source: string, fileName: string): EmittedFile => ({
  type: "asset",
  fileName,
  originalFileNames: [`node_modules/@fontsource/x/files/${source}`],
});

const EMITTED: EmittedFile[] = [
  { type: "chunk", fileName: "assets/index-abc.js" },
  font("sans-400.woff2", "assets/sans-400-H1.woff2"),
  font("sans-700.woff2", "assets/sans-700-H2.woff2"),
  { type: "asset", fileName: "assets/index-abc.css", originalFileNames: [] },
  font("display-400.woff2", "assets/display-400-H3.woff2"),
];

describe("preloaded font files", () => {
  it.each([
    [["display-400.woff2", "sans-400.woff2"], ["assets/display-400-H3.woff2", "assets/sans-400-H1.woff2"]],
    [[], []],
  ])("picks the hashed names of %j in the order asked", (wanted, expected) => {
    expect(preloadedFontFiles(EMITTED, wanted)).toEqual(expected);
  });

  it("fails the build for a face that was not emitted, naming it", () => {
    expect(() => preloadedFontFiles(EMITTED, ["sans-400.woff2", "mono-400.woff2"])).toThrow(/mono-400\.woff2/);
  });

  it("does not take a chunk or a file of another source for a font", () => {
    const misleading: EmittedFile[] = [
      { type: "chunk", fileName: "assets/sans-400.woff2.js", originalFileNames: ["src/sans-400.woff2"] },
      { type: "asset", fileName: "assets/other.woff2", originalFileNames: ["src/sans-400.woff2.txt"] },
    ];
    expect(() => preloadedFontFiles(misleading, ["sans-400.woff2"])).toThrow(/not emitted/);
  });
});
