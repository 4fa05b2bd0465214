import { afterEach, describe, expect, it, vi } from "vitest";
import { openUrl, revealItemInDir } from "./opener";

function fakeHost(answer: (cmd: string, args: unknown) => Promise<unknown>) {
  const invoke = vi.fn(answer);
  Object.defineProperty(window, "__TORVANE__", { value: { invoke }, configurable: true });
  return invoke;
}

afterEach(() => {
  Reflect.deleteProperty(window, "__TORVANE__");
});

describe("opener", () => {
  it("sends the address, and the program only when one is chosen", async () => {
    const invoke = fakeHost(async () => null);
    await expect(openUrl("https://vercel.com/docs")).resolves.toBeUndefined();
    await openUrl("mailto:ops@example.com", "firefox");
    await revealItemInDir("/tmp/report.json");
    expect(invoke.mock.calls).toEqual([
      ["opener.open_url", { url: "https://vercel.com/docs" }],
      ["opener.open_url", { url: "mailto:ops@example.com", with: "firefox" }],
      ["opener.reveal_item_in_dir", { path: "/tmp/report.json" }],
    ]);
  });

  it("rejects with the host's text", async () => {
    fakeHost(async (_cmd, args) => {
      throw new Error(`Not allowed to open url ${(args as { url: string }).url}`);
    });
    await expect(openUrl("file:///etc/passwd")).rejects.toBe("Not allowed to open url file:///etc/passwd");
  });
});
