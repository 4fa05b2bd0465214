import { describe, expect, test } from "vitest";

const styleSheets = import.meta.glob("../**/*.css", { query: "?raw", import: "default", eager: true }) as Record<
  string,
  string
>;

/** Declarations that start a loop with no end, as "file: declaration". */
function endlessLoops(sheets: Record<string, string>): string[] {
  return Object.entries(sheets).flatMap(([file, text]) =>
    (text.match(/animation(?:-iteration-count)?\s*:[^;}]*/g) ?? [])
      .filter((declaration) => /\binfinite\b/.test(declaration))
      .map((declaration) => `${file}: ${declaration.replace(/\s+/g, " ")}`),
  );
}

describe("animation loops", () => {
  test("the scan finds an endless loop where there is one", () => {
    expect(endlessLoops({ "a.css": ".x { animation: spin 1s linear infinite; }" })).toEqual([
      "a.css: animation: spin 1s linear infinite",
    ]);
    expect(endlessLoops({ "b.css": ".y {\n  animation-iteration-count:\n    infinite }" })).toHaveLength(1);
  });

  test("no style sheet of the document loops for ever", () => {
    expect(Object.keys(styleSheets).length).toBeGreaterThan(5);
    expect(endlessLoops(styleSheets)).toEqual([]);
  });
});
