import { cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import Swal from "sweetalert2";
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { resetAppStore, useAppStore } from "../core/appStore";
import { ExternalLink } from "../core/ExternalLink";
import { notify } from "../core/notices";
import { closeToastsInTurn, stubMediaQueries } from "../dialogs/testing";
import { startNotices } from "./notifier";

// The whole way of a notice: notify(), the record, the pipeline, the dialogs' toast on screen.

let stop = () => {};
beforeAll(stubMediaQueries);
beforeEach(() => {
  resetAppStore();
  stop = startNotices(useAppStore);
});
afterEach(async () => {
  stop();
  await closeToastsInTurn();
  cleanup();
  vi.restoreAllMocks();
});

const alert = (title: string) => ({ service: "external", severity: "error" as const, title, body: "caído" });

describe("notices on screen", () => {
  it("shows two records added one after the other as two toasts, in order", async () => {
    notify(alert("api caída"));
    notify(alert("db lenta"));
    expect(await closeToastsInTurn()).toEqual(["api caída", "db lenta"]);
  });

  it("shows the answer to each of the user's tries, where a repeated alert would wait", async () => {
    const refused = { ...alert("No se pudo importar el workflow"), windowOnly: true };
    notify(refused);
    notify(refused);
    expect(await closeToastsInTurn()).toEqual(["No se pudo importar el workflow", "No se pudo importar el workflow"]);
    expect(useAppStore.getState().notifications).toHaveLength(2);
  });
});

describe("external link", () => {
  it("opens the address outside without navigating, then runs its own handler", async () => {
    const invoke = vi.fn(async () => null);
    Object.defineProperty(window, "__TORVANE__", { value: { invoke }, configurable: true });
    const open = vi.spyOn(window, "open").mockReturnValue(null);
    const onClick = vi.fn((event: React.MouseEvent) => event.defaultPrevented);
    render(
      <ExternalLink href="https://vercel.com/docs" onClick={onClick}>
        docs
      </ExternalLink>,
    );
    const notPrevented = fireEvent.click(screen.getByText("docs"));
    expect(notPrevented).toBe(false);
    expect(onClick).toHaveReturnedWith(true);
    await waitFor(() => expect(invoke).toHaveBeenCalledWith("opener.open_url", { url: "https://vercel.com/docs" }));
    expect(open).not.toHaveBeenCalled();
  });

  it("shows the host's refusal in a toast and keeps it in the history", async () => {
    const refusal = "Command opener.open_url not allowed by ACL";
    const invoke = vi.fn(async () => Promise.reject(refusal));
    Object.defineProperty(window, "__TORVANE__", { value: { invoke }, configurable: true });
    render(<ExternalLink href="https://vercel.com/docs">docs</ExternalLink>);
    fireEvent.click(screen.getByText("docs"));
    await waitFor(() => expect(Swal.getTitle()?.textContent).toBe("No se pudo abrir el enlace"));
    expect(Swal.getHtmlContainer()?.textContent).toBe(refusal);
    expect(useAppStore.getState().notifications.map(({ title, body }) => [title, body])).toEqual([["No se pudo abrir el enlace", refusal]]);
  });
});
