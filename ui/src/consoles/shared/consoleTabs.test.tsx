import { act, cleanup, renderHook } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { useConsoleFocus } from "../../core/consoleFocus";
import { useConsoleTabs } from "./useFocusRequest";

const TABS = [{ key: "overview" }, { key: "emails" }] as const;

afterEach(() => {
  cleanup();
  useConsoleFocus.getState().clear();
});

const open = () => renderHook(() => useConsoleTabs<"overview" | "emails">("resend", TABS, "overview"));
const ask = (view: string, tab: string, item: string) => act(() => useConsoleFocus.getState().request({ view, tab, item }));

describe("useConsoleTabs", () => {
  it("opens the asked tab with its item unfolded, once, and drops the item when a tab is chosen by hand", () => {
    const { result } = open();
    expect(result.current).toMatchObject({ tab: "overview", focusItem: null });

    ask("resend", "emails", "mail-1");
    expect(result.current).toMatchObject({ tab: "emails", focusItem: "mail-1" });
    expect(useConsoleFocus.getState().focus).toBeNull();

    act(() => result.current.openTab("overview"));
    act(() => result.current.openTab("emails"));
    expect(result.current).toMatchObject({ tab: "emails", focusItem: null });
  });

  it.each([
    ["another console's request is left for it", "vercel", "emails", { tab: "overview", focusItem: null }],
    ["an unknown tab keeps the open one and still unfolds the item", "resend", "nope", { tab: "overview", focusItem: "mail-2" }],
  ])("%s", (_, view, tab, expected) => {
    const { result } = open();
    ask(view, tab, "mail-2");
    expect(result.current).toMatchObject(expected);
  });
});
