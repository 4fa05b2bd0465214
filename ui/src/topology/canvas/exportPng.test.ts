import { describe, expect, it } from "vitest";
import { resetAppStore, useAppStore } from "../../core/appStore";
import { exportCanvasPng, MAX_PICTURE_SIDE, pictureFrame, picturePixelRatio } from "./exportPng";

describe("the exported picture's frame", () => {
  const card = (x: number, y: number) => ({ x, y, width: 280, height: 100 });
  it.each([
    ["one card, padded on every side", [card(0, 0)], { x: -10, y: -10, width: 300, height: 120 }],
    ["cards far apart, all of them", [card(-500, 40), card(900, 700)], { x: -510, y: 30, width: 1700, height: 780 }],
    // A curve back from the right card to the left one bends out below and left of both.
    ["an edge's curve that bends past its cards", [card(0, 0), card(400, 0), { x: -60.5, y: 20, width: 520, height: 140.2 }], { x: -71, y: -10, width: 761, height: 181 }],
  ])("%s", (_case, boxes, frame) => {
    expect(pictureFrame(boxes, 10)).toEqual(frame);
  });

  it("is nothing for an empty canvas", () => {
    expect(pictureFrame([])).toBeNull();
  });

  it.each([
    [{ x: 0, y: 0, width: 1200, height: 800 }, 2],
    [{ x: 0, y: 0, width: MAX_PICTURE_SIDE, height: 300 }, 1],
  ])("draws %o at %d pixels a unit", (frame, ratio) => {
    expect(picturePixelRatio(frame)).toBe(ratio);
  });
});

describe("exporting a canvas", () => {
  it("says there is nothing to export for a workflow without nodes, and saves nothing", async () => {
    resetAppStore();
    const surface = document.createElement("div");
    surface.innerHTML = '<div class="react-flow__viewport"></div>';
    await exportCanvasPng(surface, 1, "w1");
    expect(useAppStore.getState().notifications.map((record) => record.title)).toEqual(["Nada que exportar"]);
  });
});
