import { describe, expect, it } from "vitest";
import { back, chromeOf, moveTo, next } from "./slideNavigation";

describe("slide navigation", () => {
  it.each([
    ["next from 0", next({ slide: 0, direction: -1 }), { slide: 1, direction: 1 }],
    ["next stops at the last slide", next({ slide: 4, direction: 1 }), { slide: 4, direction: 1 }],
    ["back from 2", back({ slide: 2, direction: 1 }), { slide: 1, direction: -1 }],
    ["back stops at the first slide", back({ slide: 0, direction: -1 }), { slide: 0, direction: -1 }],
    ["dot of slide 3 from 0 moves forward", moveTo({ slide: 0, direction: -1 }, 3), { slide: 3, direction: 1 }],
    ["dot of slide 1 from 3 moves back", moveTo({ slide: 3, direction: 1 }, 1), { slide: 1, direction: -1 }],
    ["skip to 4 from 1 moves forward", moveTo({ slide: 1, direction: 1 }, 4), { slide: 4, direction: 1 }],
  ])("%s", (_name, got, want) => {
    expect(got).toEqual(want);
  });

  it.each([
    [0, { skip: true, arrows: false }],
    [1, { skip: true, arrows: true }],
    [3, { skip: true, arrows: true }],
    [4, { skip: false, arrows: false }],
  ])("slide %i shows %o", (slide, chrome) => {
    expect(chromeOf(slide)).toEqual(chrome);
  });
});
