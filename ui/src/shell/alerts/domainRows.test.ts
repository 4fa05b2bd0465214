import { describe, expect, it } from "vitest";
import type { DomainCheck } from "../../alerting/domainWatch";
import { domainRows, domainState } from "./domainRows";

const tls = (daysLeft: number) => ({ notValidAfter: "2031-01-01T00:00:00Z", issuer: "Example CA", daysLeft });
const at = 1_900_000_000_000;

describe("a domain's state", () => {
  it.each<[string, DomainCheck | undefined, string, string | null]>([
    ["never checked", undefined, "unchecked", null],
    ["far from its end", { checkedAt: at, tls: tls(15) }, "valid", null],
    ["within the 14 days' lead", { checkedAt: at, tls: tls(14) }, "expiring", null],
    ["on its last day", { checkedAt: at, tls: tls(0) }, "expiring", null],
    ["ended, as the host refused it", { checkedAt: at, tls: tls(-1), tlsError: "expired" }, "expired", null],
    ["ended, though the handshake passed", { checkedAt: at, tls: tls(-2) }, "expired", null],
    ["from an unknown issuer", { checkedAt: at, tls: tls(60), tlsError: "unknown-issuer" }, "tls-error", "Emisor desconocido"],
    ["for another name, without facts", { checkedAt: at, tlsError: "name-mismatch" }, "tls-error", "El nombre no coincide"],
    ["unanswered", { checkedAt: at }, "no-answer", null],
  ])("%s", (_, check, id, reason) => {
    expect(domainState(check)).toEqual({ id, reason });
  });
});

describe("the domains' rows", () => {
  it("tells each certificate's facts, and puts the domains that need the user first", () => {
    const domains = [
      { name: "b.example.com", provider: "vercel" as const, owner: "web" },
      { name: "a.example.com", provider: "render" as const, owner: "api" },
      { name: "c.example.com", provider: "koyeb" as const, owner: "shop" },
    ];
    const rows = domainRows(domains, {
      "b.example.com": { checkedAt: at, tls: tls(1) },
      "c.example.com": { checkedAt: at, tls: tls(-3), tlsError: "expired" },
    });
    expect(rows.map(({ name, stateText, expiry, daysLeft, issuer, checkedAt }) => [name, stateText, expiry, daysLeft, issuer, checkedAt])).toEqual([
      ["c.example.com", "caducado", "2031-01-01", "Caducado", "Example CA", at],
      ["b.example.com", "caduca pronto", "2031-01-01", "1 día", "Example CA", at],
      ["a.example.com", "sin comprobar", "—", "—", "—", null],
    ]);
  });
});
