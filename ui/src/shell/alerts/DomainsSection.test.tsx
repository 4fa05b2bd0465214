import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { createDomainWatch } from "../../alerting/domainWatch";
import { DomainsSection } from "./DomainsSection";

afterEach(cleanup);

describe("the Dominios section", () => {
  it("lists each domain with its service and state, and checks again on Comprobar ahora", async () => {
    const probe = vi.fn(async () => ({ status: 200, ok: true, latencyMs: 30, tls: { notValidAfter: "2031-01-01T00:00:00Z", issuer: "Example CA", daysLeft: 5 } }));
    const watch = createDomainWatch({
      sources: () => [{ provider: "vercel", read: async () => [{ name: "shop.example.com", provider: "vercel", owner: "storefront" }] }],
      probe,
      warnings: () => null,
      notify: () => {},
    });
    render(<DomainsSection watch={watch} />);
    expect(screen.getByText("Ningún proveedor conectado sirve dominios propios.")).toBeTruthy();

    fireEvent.click(screen.getByRole("button", { name: /Comprobar ahora/ }));
    const row = (await screen.findByText("shop.example.com")).closest("tr")!;
    expect(row.dataset.state).toBe("expiring");
    expect(row.textContent).toContain("storefront");
    expect(row.textContent).toContain("5 días");
    expect(probe).toHaveBeenCalledWith("https://shop.example.com/", { timeoutMs: 10_000 });
  });
});
