import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { VERCEL_TEAM_KEY, resetAppStore, useAppStore } from "../../core/appStore";
import { WorkspaceField } from "./WorkspaceField";

const field = () => screen.getByPlaceholderText("e.g. wrk_1234567890") as HTMLInputElement;

beforeEach(() => {
  localStorage.clear();
  resetAppStore();
});
afterEach(cleanup);

describe("Workspace ID field", () => {
  it("keeps Vercel's team once the field is left, shows it, and finds it again after a restart", () => {
    render(<WorkspaceField provider="vercel" />);
    fireEvent.change(field(), { target: { value: " team_acme " } });
    expect(useAppStore.getState().vercelTeamId).toBe("");
    fireEvent.blur(field());
    expect(useAppStore.getState().vercelTeamId).toBe("team_acme");
    expect(localStorage.getItem(VERCEL_TEAM_KEY)).toBe("team_acme");
    expect(field().value).toBe("team_acme");
    expect(screen.getByText("Team activo")).toBeTruthy();

    cleanup();
    resetAppStore();
    render(<WorkspaceField provider="vercel" />);
    expect(field().value).toBe("team_acme");
  });

  it("forgets the team when the field is emptied", () => {
    useAppStore.getState().setVercelTeamId("team_acme");
    render(<WorkspaceField provider="vercel" />);
    fireEvent.change(field(), { target: { value: "" } });
    fireEvent.keyDown(field(), { key: "Enter" });
    expect([useAppStore.getState().vercelTeamId, localStorage.getItem(VERCEL_TEAM_KEY)]).toEqual(["", null]);
    expect(screen.queryByText("Team activo")).toBeNull();
  });

  it("keeps nothing for a provider without scopes", () => {
    render(<WorkspaceField provider="render" />);
    fireEvent.change(field(), { target: { value: "wrk_1" } });
    fireEvent.blur(field());
    expect(useAppStore.getState().vercelTeamId).toBe("");
    expect(localStorage.length).toBe(0);
  });
});
