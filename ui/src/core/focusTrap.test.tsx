import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, expect, it } from "vitest";
import { keepTabInside } from "./focusTrap";

afterEach(cleanup);

it("wraps Tab and Shift+Tab at the dialog's ends and passes over disabled controls", () => {
  render(
    <div role="dialog" onKeyDown={keepTabInside}>
      <input aria-label="first" />
      <select aria-label="middle" />
      <button type="button">last</button>
      <button type="button" disabled>
        off
      </button>
    </div>,
  );
  const first = screen.getByLabelText("first");
  const last = screen.getByRole("button", { name: "last" });

  last.focus();
  expect(fireEvent.keyDown(last, { key: "Tab" })).toBe(false);
  expect(document.activeElement).toBe(first);

  expect(fireEvent.keyDown(first, { key: "Tab", shiftKey: true })).toBe(false);
  expect(document.activeElement).toBe(last);

  // Inside the run the browser moves the focus itself.
  const middle = screen.getByLabelText("middle");
  middle.focus();
  expect(fireEvent.keyDown(middle, { key: "Tab" })).toBe(true);
  expect(document.activeElement).toBe(middle);
});
