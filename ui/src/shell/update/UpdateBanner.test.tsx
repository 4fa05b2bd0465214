import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { DownloadEvent } from "../../bridge/updater";
import { afterEvent, NO_PROGRESS } from "./downloadProgress";
import { UpdateBanner } from "./UpdateBanner";

const RECORD = { rid: 1, currentVersion: "0.1.0", version: "0.2.0", rawJson: {} };

interface Download {
  emit(event: DownloadEvent): void;
  resolve(): void;
  reject(text: string): void;
}

/** A host whose download the test drives by hand, through the page's real channel shape. */
function fakeHost(check: () => Promise<unknown> = async () => RECORD) {
  const downloads: Download[] = [];
  const invoke = vi.fn(async (cmd: string, args: Record<string, unknown> = {}) => {
    if (cmd === "updater.check") return check();
    if (cmd === "process.restart") return new Promise(() => {});
    if (cmd === "updater.download_and_install") {
      const channel = args.onEvent as { onmessage: (message: unknown) => void };
      return new Promise((resolve, reject) =>
        downloads.push({ emit: (event) => channel.onmessage(event), resolve: () => resolve(null), reject }),
      );
    }
    throw `Command ${cmd} not found`;
  });
  class Channel {
    constructor(readonly onmessage: (message: unknown) => void) {}
  }
  Object.defineProperty(window, "__TORVANE__", { value: { invoke, Channel }, configurable: true });
  return { invoke, downloads };
}

afterEach(cleanup);

describe("afterEvent", () => {
  it.each<[string, DownloadEvent[], number]>([
    ["announced length", [{ event: "Started", data: { contentLength: 200 } }, { event: "Progress", data: { chunkLength: 84 } }], 42],
    ["rounds to whole percent", [{ event: "Started", data: { contentLength: 3 } }, { event: "Progress", data: { chunkLength: 2 } }], 67],
    ["no length: stays 0", [{ event: "Started", data: { contentLength: null } }, { event: "Progress", data: { chunkLength: 500 } }], 0],
    ["more than announced", [{ event: "Started", data: { contentLength: 10 } }, { event: "Progress", data: { chunkLength: 20 } }], 100],
    ["finished changes nothing", [{ event: "Started", data: { contentLength: 4 } }, { event: "Progress", data: { chunkLength: 1 } }, { event: "Finished" }], 25],
  ])("%s", (_name, events, progress) => {
    expect(events.reduce(afterEvent, NO_PROGRESS).progress).toBe(progress);
  });
});

describe("UpdateBanner", () => {
  it("shows nothing without a newer release or when the check fails", async () => {
    for (const check of [async () => null, async () => Promise.reject("Could not fetch a valid release JSON from the remote")]) {
      fakeHost(check);
      const { container } = render(<UpdateBanner />);
      await act(async () => {});
      expect(container.innerHTML).toBe("");
      cleanup();
    }
  });

  it("asks nothing and shows nothing when the host is built without the update service", async () => {
    const { invoke } = fakeHost();
    Object.defineProperty(window, "__TORVANE_FEATURES__", { value: { updater: false }, configurable: true });
    try {
      const { container } = render(<UpdateBanner />);
      await act(async () => {});
      expect(container.innerHTML).toBe("");
      expect(invoke).not.toHaveBeenCalled();
    } finally {
      Reflect.deleteProperty(window, "__TORVANE_FEATURES__");
    }
  });

  it("offers the release, shows the download and restarts once installed", async () => {
    const { invoke, downloads } = fakeHost();
    render(<UpdateBanner />);
    expect(await screen.findByText("Nueva versión: v0.2.0")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Instalar y reiniciar →" }));
    await vi.waitFor(() => expect(downloads).toHaveLength(1));
    expect(screen.queryByRole("button")).toBeNull();
    act(() => {
      downloads[0].emit({ event: "Started", data: { contentLength: 100 } });
      downloads[0].emit({ event: "Progress", data: { chunkLength: 42 } });
    });
    expect(screen.getByText("% descargado...", { exact: false }).textContent).toBe("42% descargado...");
    expect((screen.getByRole("progressbar").firstChild as HTMLElement).style.width).toBe("42%");
    expect(invoke).toHaveBeenCalledWith("updater.download_and_install", expect.objectContaining({ rid: 1 }));
    await act(async () => downloads[0].resolve());
    expect(invoke).toHaveBeenLastCalledWith("process.restart", {});
  });

  it("shows why an installation failed and offers the button again", async () => {
    const { downloads } = fakeHost();
    render(<UpdateBanner />);
    fireEvent.click(await screen.findByRole("button", { name: "Instalar y reiniciar →" }));
    await vi.waitFor(() => expect(downloads).toHaveLength(1));
    act(() => downloads[0].emit({ event: "Started", data: { contentLength: null } }));
    await act(async () => downloads[0].reject("the update package does not match its signature"));
    expect(screen.getByRole("alert").textContent).toBe("the update package does not match its signature");
    fireEvent.click(screen.getByRole("button", { name: "Instalar y reiniciar →" }));
    await vi.waitFor(() => expect(downloads).toHaveLength(2));
    expect(screen.queryByRole("alert")).toBeNull();
    expect(screen.getByText("% descargado...", { exact: false }).textContent).toBe("0% descargado...");
  });
});
