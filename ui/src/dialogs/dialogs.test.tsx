import { cleanup, fireEvent, waitFor } from "@testing-library/react";
import Swal from "sweetalert2";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { confirmDialog } from "./confirmDialog";
import { severityIcon } from "./kit";
import { closeToastsInTurn, stubMediaQueries } from "./testing";
import { showToast } from "./toast";

beforeAll(stubMediaQueries);

afterEach(async () => {
  await closeToastsInTurn();
  cleanup();
  vi.restoreAllMocks();
});

/** Opens the dialog and waits until it is on screen; the answer stays pending. */
async function openConfirm(options: Parameters<typeof confirmDialog>[0]) {
  const answer = confirmDialog(options);
  await waitFor(() => expect(Swal.getPopup()).not.toBeNull());
  return { answer };
}

describe("confirm dialog", () => {
  it("uses the defaults, puts cancel first and keeps focus off confirm", async () => {
    const { answer } = await openConfirm({ title: "¿Seguro?" });
    const confirm = Swal.getConfirmButton()!;
    const cancel = Swal.getCancelButton()!;
    expect(confirm.textContent).toBe("Confirmar");
    expect(cancel.textContent).toBe("Cancelar");
    expect(cancel.compareDocumentPosition(confirm) & Node.DOCUMENT_POSITION_FOLLOWING).toBeTruthy();
    expect(document.activeElement).not.toBe(confirm);
    confirm.click();
    await expect(answer).resolves.toEqual({ confirmed: true });
  });

  it.each([
    ["the cancel button", () => Swal.getCancelButton()!.click()],
    ["Escape", () => fireEvent.keyDown(Swal.getPopup()!, { key: "Escape" })],
    ["a click outside", () => Swal.getContainer()!.click()],
  ])("answers not confirmed for %s", async (_name, dismiss) => {
    const { answer } = await openConfirm({ title: "Eliminar", icon: "warning", confirmText: "Eliminar" });
    expect(Swal.getConfirmButton()!.textContent).toBe("Eliminar");
    dismiss();
    await expect(answer).resolves.toEqual({ confirmed: false });
  });
});

describe("toast queue", () => {
  it("holds every toast behind an open confirm dialog and shows them all after it, in order", async () => {
    const { answer } = await openConfirm({ title: "¿Seguro?" });
    showToast("error", "uno");
    showToast("warning", "dos");
    showToast("info", "tres");
    await new Promise((done) => setTimeout(done, 50));
    expect(Swal.getTitle()?.textContent).toBe("¿Seguro?");
    Swal.getConfirmButton()!.click();
    await expect(answer).resolves.toEqual({ confirmed: true });
    expect(await closeToastsInTurn()).toEqual(["uno", "dos", "tres"]);
  });

  it("gives way to a dialog opened over a toast and shows that toast again after it", async () => {
    showToast("error", "api caída");
    showToast("info", "después");
    await waitFor(() => expect(Swal.getTitle()?.textContent).toBe("api caída"));
    const { answer } = await openConfirm({ title: "¿Seguro?" });
    await new Promise((done) => setTimeout(done, 50));
    expect(Swal.getTitle()?.textContent).toBe("¿Seguro?");
    Swal.getCancelButton()!.click();
    await expect(answer).resolves.toEqual({ confirmed: false });
    expect(await closeToastsInTurn()).toEqual(["api caída", "después"]);
  });
});

describe("toast preset", () => {
  it.each([
    ["success", "success", "var(--ok)"],
    ["error", "error", "var(--error)"],
    ["warning", "warning", "var(--warn)"],
    ["info", "info", "var(--accent)"],
    ["something else", "info", "var(--accent)"],
    ["constructor", "info", "var(--accent)"],
  ])("severity %s shows the %s icon in %s", (severity, icon, iconColor) => {
    expect(severityIcon(severity)).toEqual({ icon, iconColor });
  });

  it("shows a buttonless toast with the record's title and text", async () => {
    showToast("warning", "api caída", "sin respuesta");
    await waitFor(() => expect(Swal.getPopup()).not.toBeNull());
    expect(Swal.getTitle()?.textContent).toBe("api caída");
    expect(Swal.getHtmlContainer()?.textContent).toBe("sin respuesta");
    expect(Swal.getConfirmButton()?.style.display).toBe("none");
    expect(Swal.getPopup()?.classList.contains("toast")).toBe(true);
  });

  it("shows a toast's action as its one button, which closes it and runs the action", async () => {
    const run = vi.fn();
    showToast("success", "Descarga guardada", "informe.csv", { label: "Mostrar en carpeta", run });
    await waitFor(() => expect(Swal.getConfirmButton()?.style.display).not.toBe("none"));
    expect(Swal.getConfirmButton()?.textContent).toBe("Mostrar en carpeta");
    expect(run).not.toHaveBeenCalled();
    Swal.getConfirmButton()!.click();
    await waitFor(() => expect(run).toHaveBeenCalledTimes(1));
    await waitFor(() => expect(Swal.isVisible()).toBe(false));
  });
});

describe("when the dialog kit cannot be loaded", () => {
  afterEach(() => {
    vi.doUnmock("./kit");
    vi.resetModules();
  });

  it("asks with the plain dialog and lets every toast through the queue", async () => {
    vi.resetModules();
    vi.doMock("./kit", () => {
      throw new Error("chunk failed to load");
    });
    const lonely = { confirm: await import("./confirmDialog"), toast: await import("./toast") };
    const ask = vi.spyOn(window, "confirm").mockReturnValue(true);
    const log = vi.spyOn(console, "error").mockImplementation(() => {});

    await expect(lonely.confirm.confirmDialog({ title: "¿Borrar?", text: "No se deshace" })).resolves.toEqual({ confirmed: true });
    expect(ask).toHaveBeenCalledWith("¿Borrar?\n\nNo se deshace");
    lonely.toast.showToast("error", "uno");
    lonely.toast.showToast("info", "dos");
    await waitFor(() => expect(log.mock.calls.filter(([text]) => text === "Toast not shown:").map(([, title]) => title)).toEqual(["uno", "dos"]));
  });
});
