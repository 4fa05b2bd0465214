import { afterEach, describe, expect, it, vi } from "vitest";
import { useAppStore } from "../core/appStore";
import { revealAction } from "../alerting/notifier";
import { downloadNotice, offerBlob, offerDownload } from "./exportFile";

describe("a download the document offers", () => {
  afterEach(() => vi.restoreAllMocks());

  it.each([
    ["a text export", () => offerDownload({ name: "incidentes.csv", type: "text/csv", text: "a,b" }), "incidentes.csv"],
    ["a picture", () => offerBlob("workflow-w1.png", new Blob([new Uint8Array([1])])), "workflow-w1.png"],
  ])("%s is clicked once under its name and told in a toast of the window", (_case, offer, name) => {
    URL.createObjectURL = vi.fn(() => "blob:x");
    URL.revokeObjectURL = vi.fn();
    const clicked: string[] = [];
    vi.spyOn(HTMLAnchorElement.prototype, "click").mockImplementation(function (this: HTMLAnchorElement) {
      clicked.push(this.download);
    });
    const before = new Set(useAppStore.getState().notifications.map((record) => record.id));
    offer();
    expect(clicked).toEqual([name]);
    const added = useAppStore.getState().notifications.filter((record) => !before.has(record.id));
    expect(added.map(({ title, body, windowOnly }) => ({ title, body, windowOnly }))).toEqual([
      { title: "Descarga guardada", body: `${name} · carpeta de descargas`, windowOnly: true },
    ]);
  });
});

describe("with a host that saves downloads", () => {
  afterEach(() => {
    Reflect.deleteProperty(window, "__TORVANE__");
    vi.restoreAllMocks();
  });

  /** A host whose one downloads channel the test speaks on, as the host does once a file is saved. */
  function fakeHost() {
    const channels: ((message: unknown) => void)[] = [];
    class Channel {
      constructor(onMessage: (message: unknown) => void) {
        channels.push(onMessage);
      }
    }
    const invoke = vi.fn(async (_cmd: string, _args?: unknown) => null);
    Object.defineProperty(window, "__TORVANE__", { value: { invoke, Channel }, configurable: true });
    return { invoke, channels };
  }

  it("names the file when the host says it is saved, and its toast reveals that path", async () => {
    const { invoke, channels } = fakeHost();
    URL.createObjectURL = vi.fn(() => "blob:x");
    URL.revokeObjectURL = vi.fn();
    vi.spyOn(HTMLAnchorElement.prototype, "click").mockImplementation(() => undefined);
    const before = useAppStore.getState().notifications.length;

    offerDownload({ name: "a.json", type: "application/json", text: "{}" });
    offerDownload({ name: "b.json", type: "application/json", text: "{}" });
    // The host tells how it went: nothing is claimed before.
    expect(useAppStore.getState().notifications.length).toBe(before);
    expect(invoke.mock.calls.map(([cmd]) => cmd)).toEqual(["downloads.watch"]);
    expect(channels).toHaveLength(1);

    channels[0]({ name: "a (1).json", path: "/home/u/Descargas/a (1).json", ok: true });
    const [record] = useAppStore.getState().notifications;
    expect(record).toMatchObject({ title: "Descarga guardada", body: "a (1).json · carpeta de descargas", reveal: "/home/u/Descargas/a (1).json" });

    const reveal = revealAction(record.reveal!);
    expect(reveal.label).toBe("Mostrar en carpeta");
    reveal.run();
    await vi.waitFor(() => expect(invoke).toHaveBeenLastCalledWith("opener.reveal_item_in_dir", { path: "/home/u/Descargas/a (1).json" }));
  });

  it.each([
    [
      "a failed file",
      { name: "canvas.png", path: "", ok: false, reason: "No se pudo escribir el archivo en la carpeta de descargas" },
      "canvas.png: No se pudo escribir el archivo en la carpeta de descargas",
    ],
    [
      "a refused download, which has no name yet",
      { name: "", path: "", ok: false, reason: "No se guardó: la descarga no la pidió un clic tuyo en la ventana" },
      "No se guardó: la descarga no la pidió un clic tuyo en la ventana",
    ],
  ])("tells why %s was not saved, with nothing to reveal", (_case, outcome, body) => {
    expect(downloadNotice(outcome)).toEqual({
      service: "external",
      severity: "error",
      title: "Descarga no guardada",
      body,
      windowOnly: true,
    });
  });
});
