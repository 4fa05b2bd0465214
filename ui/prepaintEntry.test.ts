import { describe, expect, it } from "vitest";
import { entryFiles, type EmittedChunk } from "./prepaintEntry";

const chunk = (fileName: string, imports: string[] = [], name?: string): EmittedChunk => ({ type: "chunk", fileName, name, isEntry: name !== undefined, imports });

describe("prepaint entry files", () => {
  it("gives the entry, then every chunk it imports, directly or not, once each", () => {
    const files = [
      chunk("assets/index-1.js", ["assets/shared-3.js"], "index"),
      chunk("assets/prepaint-2.js", ["assets/shared-3.js", "assets/flag-4.js"], "prepaint"),
      chunk("assets/shared-3.js", ["assets/flag-4.js"]),
      chunk("assets/flag-4.js"),
      { type: "asset", fileName: "assets/index-5.css" },
    ];
    expect(entryFiles(files, "prepaint")).toEqual(["assets/prepaint-2.js", "assets/shared-3.js", "assets/flag-4.js"]);
  });

  it("fails the build when the entry was not emitted, or is not an entry", () => {
    expect(() => entryFiles([chunk("assets/index-1.js", [], "index")], "prepaint")).toThrow("the prepaint entry was not emitted");
    expect(() => entryFiles([{ ...chunk("assets/prepaint-2.js", [], "prepaint"), isEntry: false }], "prepaint")).toThrow();
  });
});
