import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, expect, it } from "vitest";
import { resetAppStore, useAppStore } from "../../core/appStore";
import { crumbLabel, TopBar } from "./TopBar";

beforeEach(resetAppStore);
afterEach(cleanup);

function showTopBar() {
  return render(
    <QueryClientProvider client={new QueryClient()}>
      <TopBar />
    </QueryClientProvider>,
  );
}

it.each([
  ["settings", "Settings"],
  ["topology", "Topología"],
  ["notifications", "Alertas"],
  ["github", "github"],
  ["constructor", "constructor"],
])("the breadcrumb names view %j as %j", (view, label) => {
  expect(crumbLabel(view)).toBe(label);
});

it("marks unread records on the bell and leads to the alerts and the dashboard", () => {
  useAppStore.getState().setActiveView("settings");
  showTopBar();
  expect(screen.queryByTestId("unread-dot")).toBeNull();
  act(() => useAppStore.getState().addNotification({ service: "external", severity: "error", title: "t", body: "b" }));
  expect(screen.getByTestId("unread-dot")).toBeTruthy();

  fireEvent.click(screen.getByRole("button", { name: "Alertas" }));
  expect(useAppStore.getState().activeView).toBe("notifications");
  fireEvent.click(screen.getByRole("button", { name: "Torvane" }));
  expect(useAppStore.getState().activeView).toBe("dashboard");
});
