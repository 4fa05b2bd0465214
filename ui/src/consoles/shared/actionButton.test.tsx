import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { Trash2 } from "lucide-react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { ActionButton } from "./ActionButton";
import { nextActionPhase, type ActionEvent, type ActionPhase } from "./actionButtonState";

afterEach(cleanup);

describe("the action button's transitions", () => {
  it.each<[ActionPhase, ActionEvent, boolean, ActionPhase, boolean]>([
    ["idle", "press", false, "running", true],
    ["idle", "press", true, "armed", false],
    ["armed", "press", true, "running", true],
    ["armed", "blur", true, "idle", false],
    ["idle", "blur", true, "idle", false],
    ["running", "press", false, "running", false],
    ["running", "blur", true, "running", false],
    ["running", "settle", true, "idle", false],
    ["armed", "settle", true, "armed", false],
  ])("%s + %s (confirm %s) → %s, runs %s", (phase, event, confirm, next, run) => {
    expect(nextActionPhase(phase, event, confirm)).toEqual({ phase: next, run });
  });
});

function deferred() {
  let settle!: { resolve: () => void; reject: (error: unknown) => void };
  const promise = new Promise<void>((resolve, reject) => (settle = { resolve, reject }));
  return { promise, ...settle };
}

describe("the action button on screen", () => {
  it("arms on the first press, forgets it on blur and runs on the second press", async () => {
    const job = deferred();
    const run = vi.fn(() => job.promise);
    render(<ActionButton label="Cancelar" icon={Trash2} run={run} variant="danger" confirm />);
    const button = screen.getByRole("button");

    fireEvent.click(button);
    expect(button.textContent).toBe("Confirm?");
    fireEvent.blur(button);
    expect(button.textContent).toBe("Cancelar");
    expect(run).not.toHaveBeenCalled();

    fireEvent.click(button);
    fireEvent.click(button);
    expect(run).toHaveBeenCalledTimes(1);
    expect(button).toHaveProperty("disabled", true);
    expect(button.querySelector(".spin")).not.toBeNull();

    await act(async () => job.resolve());
    expect(button).toHaveProperty("disabled", false);
    expect(button.textContent).toBe("Cancelar");
  });

  it("swallows a failure and returns to its idle look", async () => {
    const job = deferred();
    render(<ActionButton label="Redeploy" icon={Trash2} run={() => job.promise} variant="primary" />);
    const button = screen.getByRole("button");
    fireEvent.click(button);
    await act(async () => job.reject("Vercel 500: Internal Server Error"));
    expect(button).toHaveProperty("disabled", false);
    expect(button.textContent).toBe("Redeploy");
    expect(button.className).toBe("action-button action-button--primary");
  });

  it("does nothing while disabled and keeps the clicked row closed", () => {
    const run = vi.fn(() => Promise.resolve());
    const rowClick = vi.fn();
    render(
      <>
        <ActionButton icon={Trash2} title="Delete" run={run} disabled />
        <div onClick={rowClick}>
          <ActionButton icon={Trash2} title="Run" run={run} />
        </div>
      </>,
    );
    fireEvent.click(screen.getByRole("button", { name: "Delete" }));
    expect(run).not.toHaveBeenCalled();
    fireEvent.click(screen.getByRole("button", { name: "Run" }));
    expect(run).toHaveBeenCalledTimes(1);
    expect(rowClick).not.toHaveBeenCalled();
  });
});
