import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, expect, it, vi } from "vitest";
import { CopyButton } from "./CopyButton";

afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

function showInRow(writeText: (text: string) => Promise<void>) {
  vi.stubGlobal("navigator", { ...navigator, clipboard: { writeText } });
  const rowClick = vi.fn();
  render(
    <div onClick={rowClick}>
      <CopyButton text="https://app-git-main.example.app" what="la URL" />
    </div>,
  );
  return rowClick;
}

it("copies its text without pressing the row under it, then says Copiado for a while", async () => {
  vi.useFakeTimers();
  const writeText = vi.fn(() => Promise.resolve());
  const rowClick = showInRow(writeText);
  await act(async () => fireEvent.click(screen.getByRole("button", { name: "Copiar la URL" })));
  expect(writeText).toHaveBeenCalledWith("https://app-git-main.example.app");
  expect(rowClick).not.toHaveBeenCalled();
  expect(screen.getByRole("button", { name: "Copiado" })).toBeTruthy();
  expect(screen.getByRole("status").textContent).toBe("Copiado");
  await act(async () => vi.advanceTimersByTime(2000));
  expect(screen.getByRole("button", { name: "Copiar la URL" })).toBeTruthy();
  expect(screen.getByRole("status").textContent).toBe("");
});

it("announces nothing when the copy failed", async () => {
  showInRow(() => Promise.reject(new DOMException("denied", "NotAllowedError")));
  document.execCommand = () => false;
  await act(async () => fireEvent.click(screen.getByRole("button", { name: "Copiar la URL" })));
  expect(screen.getByRole("button", { name: "Copiar la URL" })).toBeTruthy();
  expect(screen.getByRole("status").textContent).toBe("");
});
