import { act, cleanup, render, screen, fireEvent } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { copyText } from "./clipboard";
import { useCopied } from "./useCopied";

afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

function stubClipboard(writeText?: (text: string) => Promise<void>) {
  vi.stubGlobal("navigator", { ...navigator, clipboard: writeText ? { writeText } : undefined });
}

describe("copyText", () => {
  it.each([
    ["no clipboard API", undefined],
    ["a refusing clipboard API", () => Promise.reject(new DOMException("denied", "NotAllowedError"))],
  ])("falls back to the copy command with %s", async (_, writeText) => {
    stubClipboard(writeText);
    let copiedValue = "";
    const exec = vi.fn(() => {
      copiedValue = (document.activeElement as HTMLTextAreaElement).value;
      return true;
    });
    document.execCommand = exec;
    expect(await copyText("re_123")).toBe(true);
    expect(copiedValue).toBe("re_123");
    expect(document.querySelector("textarea")).toBeNull();
  });

  it("uses the clipboard API when it works and reports a failed fallback", async () => {
    const writeText = vi.fn(() => Promise.resolve());
    stubClipboard(writeText);
    expect(await copyText("id-1")).toBe(true);
    expect(writeText).toHaveBeenCalledWith("id-1");

    stubClipboard(undefined);
    document.execCommand = () => false;
    expect(await copyText("id-2")).toBe(false);
  });
});

function CopyProbe() {
  const { copied, copy } = useCopied(2000);
  return <button onClick={() => void copy("abc")}>{copied ? "Copied" : "Copy ID"}</button>;
}

it("says Copied for the hold time after a successful copy only", async () => {
  vi.useFakeTimers();
  stubClipboard(() => Promise.resolve());
  render(<CopyProbe />);
  const button = screen.getByRole("button");
  await act(async () => fireEvent.click(button));
  expect(button.textContent).toBe("Copied");
  await act(async () => vi.advanceTimersByTime(1999));
  expect(button.textContent).toBe("Copied");
  await act(async () => vi.advanceTimersByTime(1));
  expect(button.textContent).toBe("Copy ID");

  stubClipboard(undefined);
  document.execCommand = () => false;
  await act(async () => fireEvent.click(button));
  expect(button.textContent).toBe("Copy ID");
});
