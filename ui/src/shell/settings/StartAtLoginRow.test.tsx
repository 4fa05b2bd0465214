import { cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { StartAtLoginRow } from "./StartAtLoginRow";

/** A host whose autostart answers are the test's; `set` may refuse with a text. */
function host(state: { enabled: boolean; refuseGet?: string; refuseSet?: string }) {
  const calls: string[] = [];
  Object.defineProperty(window, "__TORVANE__", {
    configurable: true,
    value: {
      invoke: async (cmd: string, args: { enabled?: boolean }) => {
        calls.push(args.enabled === undefined ? cmd : `${cmd} ${args.enabled}`);
        if (cmd === "autostart.get" && state.refuseGet) throw new Error(state.refuseGet);
        if (cmd === "autostart.set" && state.refuseSet) throw new Error(state.refuseSet);
        if (cmd === "autostart.set") state.enabled = args.enabled === true;
        return { enabled: state.enabled };
      },
    },
  });
  return calls;
}

const toggle = () => screen.getByRole("switch", { name: "Iniciar al abrir la sesión" });

describe("start at login switch", () => {
  afterEach(cleanup);

  it("shows the host's state and sets the other one on a click", async () => {
    const calls = host({ enabled: true });
    render(<StartAtLoginRow />);
    await waitFor(() => expect(toggle()).toHaveProperty("disabled", false));
    expect(toggle().getAttribute("aria-checked")).toBe("true");
    fireEvent.click(toggle());
    await waitFor(() => expect(toggle().getAttribute("aria-checked")).toBe("false"));
    expect(calls).toEqual(["autostart.get", "autostart.set false"]);
  });

  it("keeps the real state and shows why when the host refuses the change", async () => {
    host({ enabled: false, refuseSet: "Cannot write ~/.config/autostart/torvane.desktop: Permission denied" });
    render(<StartAtLoginRow />);
    await waitFor(() => expect(toggle()).toHaveProperty("disabled", false));
    fireEvent.click(toggle());
    const alert = await screen.findByRole("alert");
    expect(alert.textContent).toBe(
      "No se pudo cambiar el inicio con la sesión: Cannot write ~/.config/autostart/torvane.desktop: Permission denied",
    );
    expect(toggle().getAttribute("aria-checked")).toBe("false");
    expect(toggle()).toHaveProperty("disabled", false);
  });

  it("stays off and says so with a host that cannot tell", async () => {
    host({ enabled: false, refuseGet: "Command autostart.get not found" });
    render(<StartAtLoginRow />);
    expect((await screen.findByRole("alert")).textContent).toBe("No se pudo leer el inicio con la sesión: Command autostart.get not found");
    expect(toggle()).toHaveProperty("disabled", true);
  });
});
