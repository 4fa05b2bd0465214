import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { MotionGlobalConfig } from "motion/react";
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { resetAppStore, useAppStore } from "../core/appStore";
import { renderQueries, taggedTokenOf } from "../providers/queries";
import { createQueryClient } from "../providers/queryClient";
import { RootGate } from "./RootGate";
import { ViewSwitcher } from "./ViewSwitcher";
import { ONBOARDING_FLAG_KEY } from "./onboardingFlag";
import { beginGateStartup, runGateStartup, type GateStartup } from "./rootGate";

const showToast = vi.hoisted(() => vi.fn());
vi.mock("../dialogs/toast", () => ({ showToast }));
const providerFetch = vi.hoisted(() => vi.fn((_url: string) => new Promise(() => {})));
vi.mock("../providers/rateLimitedFetch", () => ({ rateLimitedFetch: providerFetch }));

type Keychain = Partial<Record<string, string>>;

function fakeHost(keychain: Keychain) {
  const invoke = vi.fn(async (cmd: string, args: Record<string, unknown> = {}) => {
    if (cmd !== "get_token") throw `Command ${cmd} not found`;
    const token = keychain[String(args.service)];
    if (token === undefined) throw "No matching entry found in secure storage";
    return token;
  });
  Object.defineProperty(window, "__TORVANE__", { value: { invoke }, configurable: true });
  return invoke;
}

// Views registered in the shell read the query cache, as they do under the real root.
function renderGate(begin = (client: QueryClient): GateStartup => beginGateStartup({ client, restored: Promise.resolve() })) {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  return render(
    <QueryClientProvider client={client}>
      <RootGate startup={begin(client)} />
    </QueryClientProvider>,
  );
}

beforeAll(() => {
  MotionGlobalConfig.skipAnimations = true;
});

beforeEach(() => {
  resetAppStore();
  localStorage.clear();
  showToast.mockClear();
  providerFetch.mockClear();
});

afterEach(cleanup);

describe("root gate", () => {
  it.each([
    ["absent", null],
    ["not exactly true", "false"],
    ["a near miss", "True"],
  ])("shows the spinner, then the onboarding when the flag is %s", async (_name, flag) => {
    if (flag !== null) localStorage.setItem(ONBOARDING_FLAG_KEY, flag);
    fakeHost({ vercel: "v_tok" });
    const { container } = renderGate();
    expect(container.querySelector(".loading-screen__spinner")).not.toBeNull();
    expect(await screen.findByText("Comenzar →")).toBeTruthy();
    expect(useAppStore.getState().tokens.vercel).toBe("v_tok");
    expect(useAppStore.getState().user).toBeNull();
    expect(container.querySelector(".app-shell")).toBeNull();
  });

  it("draws the shell in its first frame, without the spinner, when the start-up ended before it", async () => {
    localStorage.setItem(ONBOARDING_FLAG_KEY, "true");
    fakeHost({ render: "rnd_1" });
    const startup = beginGateStartup({ client: createQueryClient(), restored: Promise.resolve() });
    await startup.done;
    const { container } = renderGate(() => startup);
    expect(container.querySelector(".loading-screen__spinner")).toBeNull();
    expect(container.querySelector(".app-shell .sidebar")).not.toBeNull();
  });

  it("treats local storage that cannot be read as a first start", async () => {
    localStorage.setItem(ONBOARDING_FLAG_KEY, "true");
    const getItem = vi.spyOn(Storage.prototype, "getItem").mockImplementation(() => {
      throw new DOMException("denied", "SecurityError");
    });
    try {
      fakeHost({ vercel: "v_tok" });
      renderGate();
      expect(await screen.findByText("Comenzar →")).toBeTruthy();
      expect(getItem).toHaveBeenCalledWith(ONBOARDING_FLAG_KEY);
      // The start goes on past the unreadable flag: the tokens are still loaded.
      expect(useAppStore.getState().tokens.vercel).toBe("v_tok");
    } finally {
      getItem.mockRestore();
    }
  });

  it("goes straight to the shell with the Local badge when the flag is stored", async () => {
    localStorage.setItem(ONBOARDING_FLAG_KEY, "true");
    const host = fakeHost({ render: "rnd_1" });
    const { container } = renderGate();
    expect(await screen.findByText("Local")).toBeTruthy();
    expect(container.querySelector(".app-shell .sidebar")).not.toBeNull();
    expect(host.mock.calls.filter(([cmd]) => cmd === "get_token")).toHaveLength(5);
    expect(useAppStore.getState().serviceStatus).toEqual({
      vercel: "idle",
      render: "ok",
      resend: "idle",
      koyeb: "idle",
      github: "idle",
    });
    const dots = container.querySelectorAll('[data-view="render"] .service-dot--ok');
    expect(dots).toHaveLength(1);
    expect(container.querySelectorAll(".service-dot--ok")).toHaveLength(1);
  });

  it.each([
    ["a returning user", "true", ["koyeb", "render"]],
    ["a first start", null, []],
  ])("sends the dashboard's requests for %s as the tokens arrive, before the shell is drawn", async (_name, flag, asked) => {
    if (flag !== null) localStorage.setItem(ONBOARDING_FLAG_KEY, flag);
    fakeHost({ render: "rnd_1", koyeb: "ky_1" });
    const shellDrawn: boolean[] = [];
    providerFetch.mockImplementation(() => {
      shellDrawn.push(document.querySelector(".app-shell") !== null);
      return new Promise(() => {});
    });
    renderGate();
    await screen.findByText(flag ? "Local" : "Comenzar →");
    const providers = providerFetch.mock.calls.map(([url]) =>
      Object.entries(__TORVANE_ORIGINS__).find(([, origin]) => url.startsWith(origin))?.[0],
    );
    expect(providers.sort()).toEqual(asked);
    expect(shellDrawn.every((drawn) => !drawn)).toBe(true);
  });

  it("holds the dashboard's requests until the stored snapshot is back, and skips what it brought fresh", async () => {
    localStorage.setItem(ONBOARDING_FLAG_KEY, "true");
    fakeHost({ render: "rnd_1", koyeb: "ky_1" });
    const client = createQueryClient();
    let restore = () => {};
    const restored = new Promise<void>((resolve) => (restore = resolve));
    await runGateStartup({ client, restored });
    expect(providerFetch).not.toHaveBeenCalled();

    const renderServices = renderQueries.services(taggedTokenOf("render", useAppStore.getState()));
    // The snapshot brings Render's services back fresh; only Koyeb is left to ask.
    client.setQueryData(renderServices.queryKey, { items: [], more: false });
    restore();
    await waitFor(() => expect(providerFetch).toHaveBeenCalledTimes(1));
    expect(providerFetch.mock.calls[0][0].startsWith(__TORVANE_ORIGINS__.koyeb)).toBe(true);
    client.clear();
  });

  it("switches from the onboarding to the shell once local mode is entered, without a reload", async () => {
    fakeHost({});
    const { container } = renderGate();
    fireEvent.click(await screen.findByText("Saltar"));
    expect(localStorage.getItem(ONBOARDING_FLAG_KEY)).toBe("true");
    expect(useAppStore.getState().hasSeenOnboarding).toBe(true);
    const enter = await screen.findByText("Entrar en modo local");
    expect(screen.queryByText("Saltar")).toBeNull();
    expect(screen.queryByLabelText("Siguiente")).toBeNull();
    fireEvent.click(enter);
    await waitFor(() => expect(container.querySelector(".app-shell")).not.toBeNull());
    expect(useAppStore.getState().user).toEqual({ type: "local", name: "Local" });
  });
});

describe("onboarding", () => {
  it("moves with the arrows and dots and leaves the arrows off the first slide", async () => {
    fakeHost({});
    const { container } = renderGate();
    fireEvent.click(await screen.findByText("Comenzar →"));
    expect(await screen.findByText("¿Qué es Torvane?")).toBeTruthy();
    fireEvent.click(screen.getByLabelText("Siguiente"));
    expect(await screen.findByText("Conecta los servicios que ya usas")).toBeTruthy();
    fireEvent.click(screen.getByLabelText("Diapositiva 1"));
    expect(await screen.findByText("Comenzar →")).toBeTruthy();
    expect(screen.queryByLabelText("Anterior")).toBeNull();
    expect(container.querySelector(".onboarding")?.getAttribute("data-slide")).toBe("0");
    expect(localStorage.getItem(ONBOARDING_FLAG_KEY)).toBeNull();
  });

  it("shows each provider's logo and accent on the integration cards", async () => {
    fakeHost({});
    const { container } = renderGate();
    fireEvent.click(await screen.findByLabelText("Diapositiva 3"));
    await screen.findByText("Conecta los servicios que ya usas");
    const cards = [...container.querySelectorAll<HTMLElement>(".integrations__card")];
    expect(
      cards.map((card) => [
        card.querySelector(".provider-logo")?.getAttribute("data-provider"),
        card.style.getPropertyValue("--card-color"),
      ]),
    ).toEqual([
      ["vercel", "#e2e8f0"],
      ["render", "#46e3b7"],
      ["resend", "#bdc2ff"],
      ["koyeb", "#13c683"],
    ]);
  });

  it("says the tokens are kept in the desktop keychain through the Secret Service", async () => {
    fakeHost({});
    const { container } = renderGate();
    fireEvent.click(await screen.findByLabelText("Diapositiva 4"));
    await screen.findByText("Listo en 3 pasos");
    expect(container.querySelector(".onboarding")?.textContent).toContain(
      "Torvane los almacena en el keychain de tu escritorio a través del Secret Service.",
    );
  });

  it("ignores a second press of the local-mode button while starting", async () => {
    fakeHost({});
    // Spied before the first render, since the onboarding takes its actions from the store then.
    const setUser = vi.spyOn(useAppStore.getState(), "setUser");
    renderGate();
    fireEvent.click(await screen.findByText("Saltar"));
    const button = (await screen.findByText("Entrar en modo local")).closest("button")!;
    act(() => {
      fireEvent.click(button);
      fireEvent.click(button);
    });
    expect(button.disabled).toBe(true);
    expect(button.textContent).toBe("Iniciando...");
    await waitFor(() => expect(useAppStore.getState().user).not.toBeNull());
    expect(setUser).toHaveBeenCalledTimes(1);
  });
});

describe("notification toaster", () => {
  const alert = (title: string) => ({ service: "external", severity: "error" as const, title, body: "caído" });

  it("shows one toast per new record that is not quiet, in order, and none on view changes", async () => {
    localStorage.setItem(ONBOARDING_FLAG_KEY, "true");
    fakeHost({});
    const { container } = renderGate();
    await screen.findByText("Local");
    // The shell may be on screen before its effects ran; the toaster subscribes in one.
    await act(async () => {});
    const { addNotification, setActiveView } = useAppStore.getState();
    act(() => {
      addNotification(alert("api caída"));
      addNotification({ ...alert("db lenta"), severity: "warning" });
      addNotification({ ...alert("api sigue caída"), quiet: true });
    });
    expect(showToast.mock.calls).toEqual([
      ["error", "api caída", "caído"],
      ["warning", "db lenta", "caído"],
    ]);
    // A quiet record stays in the history without a toast, and repeats what is counted already.
    expect(container.querySelector(".sidebar__unread")?.textContent).toBe("2 sin leer");
    act(() => setActiveView("vercel"));
    act(() => setActiveView("settings"));
    fireEvent.click(container.querySelector('[data-view="topology"]')!);
    expect(useAppStore.getState().activeView).toBe("topology");
    expect(showToast).toHaveBeenCalledTimes(2);
  });

  it("opens the alerts view from the unread count, which then counts only what was not seen", async () => {
    localStorage.setItem(ONBOARDING_FLAG_KEY, "true");
    fakeHost({});
    const { container } = renderGate();
    await screen.findByText("Local");
    await act(async () => {});
    const { addNotification, setActiveView } = useAppStore.getState();
    const unread = () => container.querySelector(".sidebar__unread")?.textContent ?? null;
    const steps: Array<[string, () => void, string | null]> = [
      ["two alerts while away", () => ["api caída", "db caída"].forEach((title) => addNotification(alert(title))), "2 sin leer"],
      ["a per-check repeat", () => addNotification({ ...alert("api sigue caída"), quiet: true }), "2 sin leer"],
      ["the count pressed", () => fireEvent.click(screen.getByRole("button", { name: /2 sin leer/ })), null],
      ["one more while the list is on screen", () => addNotification(alert("cola caída")), null],
      ["away, another one", () => {
        setActiveView("dashboard");
        addNotification(alert("web caída"));
      }, "1 sin leer"],
    ];
    const seen = [];
    for (const [, step] of steps) {
      await act(async () => step());
      seen.push(unread());
    }
    expect(seen).toEqual(steps.map(([, , count]) => count));
    act(() => setActiveView("notifications"));
    const history = await screen.findByRole("region", { name: "Historial de alertas" });
    expect([...history.querySelectorAll("strong")].map((title) => title.textContent)).toEqual([
      "web caída",
      "cola caída",
      "db caída",
      "api caída",
    ]);
    expect(unread()).toBeNull();
  });

  it("leaves what arrives in a hidden window unread until the window is shown", async () => {
    localStorage.setItem(ONBOARDING_FLAG_KEY, "true");
    fakeHost({});
    const { container } = renderGate();
    await screen.findByText("Local");
    act(() => useAppStore.getState().setActiveView("notifications"));
    await screen.findByText("Notifications History");
    const visibility = vi.spyOn(document, "visibilityState", "get").mockReturnValue("hidden");
    await act(async () => useAppStore.getState().addNotification(alert("api caída")));
    expect(container.querySelector(".sidebar__unread")?.textContent).toBe("1 sin leer");
    visibility.mockReturnValue("visible");
    await act(async () => document.dispatchEvent(new Event("visibilitychange")));
    expect(container.querySelector(".sidebar__unread")).toBeNull();
    visibility.mockRestore();
  });

  it("hides the unread line when nothing is unread", async () => {
    localStorage.setItem(ONBOARDING_FLAG_KEY, "true");
    fakeHost({});
    const { container } = renderGate();
    await screen.findByText(`v${__TORVANE_VERSION__}`);
    expect(container.querySelector(".sidebar__unread")).toBeNull();
  });
});

describe("view switcher", () => {
  it.each(["foo", "constructor", "__proto__"])("shows the placeholder with the id for %s", async (viewId) => {
    useAppStore.getState().setActiveView(viewId);
    render(<ViewSwitcher />);
    expect(screen.getByText(viewId)).toBeTruthy();
    expect(screen.getByText("Vista pendiente de implementar")).toBeTruthy();
  });
});
