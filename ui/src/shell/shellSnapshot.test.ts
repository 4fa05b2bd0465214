import { beforeEach, describe, expect, it, vi } from "vitest";
import { LIVE_ATTRIBUTE, markLive, SHELL_SNAPSHOT_KEY, showStoredSnapshot, storeSnapshot, takeSnapshot } from "./shellSnapshot";
import { ONBOARDING_FLAG_KEY } from "./onboardingFlag";

const SHEET = "/assets/index-A1b2.css";
const SHELL = '<div class="app-shell"><aside class="sidebar"><button class="nav-row">Dashboard</button></aside><main class="main-panel">Vercel &lt;b&gt;</main></div>';

/** A document as the built page starts: its style sheet linked, the root empty unless given. */
function page(sheet: string | null = SHEET, markup = ""): Document {
  const doc = document.implementation.createHTMLDocument("page");
  if (sheet !== null) doc.head.innerHTML = `<link rel="stylesheet" href="${sheet}">`;
  doc.body.innerHTML = `<div id="root">${markup}</div>`;
  return doc;
}

const rootOf = (doc: Document) => doc.getElementById("root")!;

beforeEach(() => {
  localStorage.clear();
  localStorage.setItem(ONBOARDING_FLAG_KEY, "true");
});

describe("first snapshot", () => {
  it("is taken from the drawn root and shown, inert, in the next start's empty root", () => {
    storeSnapshot(localStorage, takeSnapshot(page(SHEET, SHELL))!);
    const next = page();
    expect(showStoredSnapshot(next, localStorage)).toBe(true);
    const shell = rootOf(next).firstElementChild!;
    expect(rootOf(next).innerHTML).toBe(SHELL.replace('<div class="app-shell">', '<div class="app-shell" inert="" aria-hidden="true">'));
    expect(shell.querySelector(".main-panel")!.textContent).toBe("Vercel <b>");
  });

  it("leaves out what animates in when first drawn and what is still animating, in the snapshot only", () => {
    const drawn = page(SHEET, '<div class="app-shell"><span class="nav-row__pill" data-enters=""></span><span class="ring"></span><b>Dashboard</b></div>');
    const ring = rootOf(drawn).querySelector(".ring")!;
    const heading = rootOf(drawn).querySelector("b")!;
    // jsdom runs no animations: the engine's answer is given per element.
    Object.assign(ring, { getAnimations: () => [{}] });
    Object.assign(heading, { getAnimations: () => [] });
    expect(takeSnapshot(drawn)!.markup).toBe('<div class="app-shell"><b>Dashboard</b></div>');
    expect(rootOf(drawn).querySelectorAll(".nav-row__pill, .ring").length).toBe(2);
  });

  it("keeps the live mark off the snapshot: a stored snapshot is never taken for React's root", () => {
    const drawn = page(SHEET, SHELL);
    markLive(drawn);
    expect(rootOf(drawn).hasAttribute(LIVE_ATTRIBUTE)).toBe(true);
    storeSnapshot(localStorage, takeSnapshot(drawn)!);
    const next = page();
    showStoredSnapshot(next, localStorage);
    expect(rootOf(next).hasAttribute(LIVE_ATTRIBUTE)).toBe(false);
    expect(rootOf(next).querySelector(`[${LIVE_ATTRIBUTE}]`)).toBeNull();
  });

  it("is not taken without the built style sheet or with nothing drawn", () => {
    expect(takeSnapshot(page(null, SHELL))).toBeNull();
    expect(takeSnapshot(page(SHEET, ""))).toBeNull();
  });

  it.each([
    ["a first start (no flag)", () => localStorage.removeItem(ONBOARDING_FLAG_KEY), page],
    ["a flag that is not exactly true", () => localStorage.setItem(ONBOARDING_FLAG_KEY, "True"), page],
    ["another build's style sheet", () => {}, () => page("/assets/index-C3d4.css")],
    ["damaged text", () => localStorage.setItem(SHELL_SNAPSHOT_KEY, '{"stylesheet":'), page],
    ["markup that is not text", () => localStorage.setItem(SHELL_SNAPSHOT_KEY, JSON.stringify({ stylesheet: SHEET, markup: 7 })), page],
    ["no snapshot at all", () => localStorage.removeItem(SHELL_SNAPSHOT_KEY), page],
    ["a root already drawn", () => {}, () => page(SHEET, "<p>live</p>")],
  ])("leaves the root as it is on %s", (_case, arrange, makePage) => {
    storeSnapshot(localStorage, { stylesheet: SHEET, markup: SHELL });
    arrange();
    const next = makePage();
    const before = rootOf(next).innerHTML;
    expect(showStoredSnapshot(next, localStorage)).toBe(false);
    expect(rootOf(next).innerHTML).toBe(before);
  });

  it("draws nothing when storage cannot be read", () => {
    const broken = { getItem: () => { throw new Error("denied"); } } as unknown as Storage;
    const next = page();
    expect(showStoredSnapshot(next, broken)).toBe(false);
    expect(rootOf(next).childNodes.length).toBe(0);
  });

  it("drops the older snapshot when storage refuses the new one", () => {
    storeSnapshot(localStorage, { stylesheet: SHEET, markup: SHELL });
    const setItem = vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new DOMException("full", "QuotaExceededError");
    });
    storeSnapshot(localStorage, { stylesheet: SHEET, markup: "<p>newer</p>" });
    setItem.mockRestore();
    expect(localStorage.getItem(SHELL_SNAPSHOT_KEY)).toBeNull();
  });
});
