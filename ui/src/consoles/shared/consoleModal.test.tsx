import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { MotionGlobalConfig } from "motion/react";
import { afterEach, beforeAll, expect, it, vi } from "vitest";
import { ConsoleModal } from "./ConsoleModal";

beforeAll(() => {
  MotionGlobalConfig.skipAnimations = true;
});
afterEach(cleanup);

it("closes on its ✕ and on the overlay, never on a click inside the card, and gives focus back", () => {
  const onClose = vi.fn();
  const { rerender } = render(
    <>
      <button type="button">opener</button>
      <ConsoleModal open={false} title="New Vercel Project" onClose={onClose}>
        <input aria-label="name" />
      </ConsoleModal>
    </>,
  );
  const opener = screen.getByRole("button", { name: "opener" });
  opener.focus();
  const show = (open: boolean) =>
    rerender(
      <>
        <button type="button">opener</button>
        <ConsoleModal open={open} title="New Vercel Project" onClose={onClose}>
          <input aria-label="name" />
        </ConsoleModal>
      </>,
    );
  show(true);
  expect(document.activeElement).toBe(screen.getByLabelText("name"));

  fireEvent.click(screen.getByLabelText("name"));
  expect(onClose).not.toHaveBeenCalled();
  fireEvent.click(screen.getByRole("dialog").parentElement!);
  fireEvent.click(screen.getByRole("button", { name: "Close" }));
  expect(onClose).toHaveBeenCalledTimes(2);

  show(false);
  expect(document.activeElement).toBe(opener);
});
