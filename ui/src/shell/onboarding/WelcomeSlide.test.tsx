import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import { cleanup, render } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { VERSION_TEXT } from "../Sidebar";
import { WelcomeSlide } from "./WelcomeSlide";

afterEach(cleanup);

// Read here on its own, so a version written into the document by hand shows as a mismatch.
const cmake = readFileSync(resolve(__dirname, "../../../../CMakeLists.txt"), "utf8");
const projectVersion = /^project\(torvane VERSION ([0-9.]+)/m.exec(cmake)?.[1];

describe("version text", () => {
  it("is the CMake project's version on the welcome slide and in the sidebar", () => {
    expect(projectVersion).toMatch(/^\d+\.\d+\.\d+$/);
    const { container } = render(<WelcomeSlide onNext={() => {}} />);
    expect(container.querySelector(".welcome__version")?.textContent).toBe(`v${projectVersion} · WebKitGTK + React`);
    expect(VERSION_TEXT).toBe(`v${projectVersion}`);
  });
});
