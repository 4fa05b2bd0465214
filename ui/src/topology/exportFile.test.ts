import { afterEach, describe, expect, it, vi } from "vitest";
import { useAppStore } from "../core/appStore";
import { offerBlob, offerDownload } from "./exportFile";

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
