import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { resetAppStore, useAppStore } from "../../core/appStore";
import { useConsoleFocus } from "../../core/consoleFocus";
import { useAction, useTaggedToken } from "../../providers/queries/shared";
import { AccountSwitcher, ConsoleAccountScope, EachAccount, useConsoleAccounts } from "./AccountSwitcher";

beforeEach(() => {
  localStorage.clear();
  resetAppStore();
  useConsoleAccounts.setState({}, true);
  useConsoleFocus.getState().clear();
  useAppStore.getState().setToken("vercel", "vcp_personal");
});
afterEach(cleanup);

const addTeamAccount = () => useAppStore.getState().setAccount("vercel", { id: "acme", name: "Acme", teamId: "team_acme" }, "vcp_acme");

/** What the view's queries would be read with, and what an action runs with. */
function Probe({ name }: { name: string }) {
  const { token, teamId } = useTaggedToken("vercel");
  const action = useAction("vercel", async (actionToken, _: void, actionTeam) => `${actionToken}/${actionTeam}`, () => []);
  return (
    <p data-testid={name}>
      {token}/{teamId ?? ""} <button onClick={() => action.mutate()}>act {name}</button> {action.data && <span>ran {action.data}</span>}
    </p>
  );
}

function Console() {
  return (
    <QueryClientProvider client={new QueryClient()}>
      <ConsoleAccountScope provider="vercel">
        <AccountSwitcher provider="vercel" merges />
        <Probe name="tab" />
        <EachAccount provider="vercel">
          <Probe name="list" />
        </EachAccount>
      </ConsoleAccountScope>
    </QueryClientProvider>
  );
}

const pick = (value: string) => fireEvent.change(screen.getByLabelText("Cuenta"), { target: { value } });
const texts = (name: string) => screen.getAllByTestId(name).map((node) => node.textContent!.split(" ")[0]);

describe("the console's account switcher", () => {
  it("is absent for one account, which the console reads", () => {
    render(<Console />);
    expect(screen.queryByLabelText("Cuenta")).toBeNull();
    expect(texts("list")).toEqual(["vcp_personal/"]);
  });

  it("reads the chosen account everywhere, its actions included, and remembers the choice for the session", async () => {
    addTeamAccount();
    const first = render(<Console />);
    expect([...(screen.getByLabelText("Cuenta") as HTMLSelectElement).options].map((option) => option.text)).toEqual(["Todas", "Principal", "Acme"]);
    expect(texts("tab")).toEqual(["vcp_personal/"]);

    pick("acme");
    expect(texts("tab")).toEqual(["vcp_acme/team_acme"]);
    fireEvent.click(screen.getByText("act tab"));
    await screen.findByText("ran vcp_acme/team_acme");

    first.unmount();
    render(<Console />);
    expect(texts("list")).toEqual(["vcp_acme/team_acme"]);
  });

  it("with Todas draws a merging list once per account under its name, the other tabs on the first account", () => {
    addTeamAccount();
    render(<Console />);
    pick("*");
    expect(texts("list")).toEqual(["vcp_personal/", "vcp_acme/team_acme"]);
    expect(screen.getAllByRole("heading").map((heading) => heading.textContent)).toEqual(["Principal", "Acme"]);
    expect(texts("tab")).toEqual(["vcp_personal/"]);
  });

  it("opens under its account an object the palette picked, the first account's too", async () => {
    addTeamAccount();
    render(<Console />);
    act(() => useConsoleFocus.getState().request({ view: "vercel", tab: "deployments", item: "d1", account: "acme" }));
    await waitFor(() => expect(texts("tab")).toEqual(["vcp_acme/team_acme"]));
    act(() => useConsoleFocus.getState().request({ view: "vercel", tab: "deployments", item: "d2", account: "default" }));
    await waitFor(() => expect(texts("tab")).toEqual(["vcp_personal/"]));
    // A request for another console leaves this one's choice alone.
    act(() => useConsoleFocus.getState().request({ view: "render", tab: "services", item: "s1", account: "other" }));
    expect(texts("tab")).toEqual(["vcp_personal/"]);
  });

  it("falls back to the first account when the chosen one is removed", async () => {
    addTeamAccount();
    render(<Console />);
    pick("acme");
    useAppStore.getState().removeAccount("vercel", "acme");
    await waitFor(() => expect(texts("tab")).toEqual(["vcp_personal/"]));
    expect(screen.queryByLabelText("Cuenta")).toBeNull();
  });
});
