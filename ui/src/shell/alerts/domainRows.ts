import type { DomainCheck } from "../../alerting/domainWatch";
import type { ProviderDomain } from "../../providers/descriptor";
import { expiryDate } from "../../topology/checks/certificates";
import { CERTIFICATE_LEAD_DAYS, TLS_ERROR_TEXTS, daysText } from "../../topology/checks/verdict";

export type DomainStateId = "valid" | "expiring" | "expired" | "tls-error" | "no-answer" | "unchecked";

export const DOMAIN_STATE_TEXTS: Readonly<Record<DomainStateId, string>> = {
  valid: "vigente",
  expiring: "caduca pronto",
  expired: "caducado",
  "tls-error": "error TLS",
  "no-answer": "sin respuesta",
  unchecked: "sin comprobar",
};

/** A domain's state from its last check, with the refusal's kind where the certificate was refused. */
export function domainState(check: DomainCheck | undefined): { id: DomainStateId; reason: string | null } {
  if (!check) return { id: "unchecked", reason: null };
  const { tls, tlsError } = check;
  if (tlsError === "expired" || (!tlsError && tls && tls.daysLeft < 0)) return { id: "expired", reason: null };
  if (tlsError) return { id: "tls-error", reason: TLS_ERROR_TEXTS[tlsError] };
  if (!tls) return { id: "no-answer", reason: null };
  return { id: tls.daysLeft <= CERTIFICATE_LEAD_DAYS ? "expiring" : "valid", reason: null };
}

export interface DomainRow extends ProviderDomain {
  state: DomainStateId;
  stateText: string;
  expiry: string;
  daysLeft: string;
  issuer: string;
  checkedAt: number | null;
}

const NONE = "—";

/** The rows of the watched domains, the ones that need the user first, then by name. */
export function domainRows(domains: readonly ProviderDomain[], checks: Readonly<Record<string, DomainCheck>>): DomainRow[] {
  const rank: Readonly<Record<DomainStateId, number>> = { expired: 0, "tls-error": 1, expiring: 2, "no-answer": 3, unchecked: 4, valid: 5 };
  return domains
    .map((domain) => {
      const check = checks[domain.name];
      const { id, reason } = domainState(check);
      const tls = check?.tls;
      return {
        ...domain,
        state: id,
        stateText: reason ? `${DOMAIN_STATE_TEXTS[id]} · ${reason}` : DOMAIN_STATE_TEXTS[id],
        expiry: tls ? expiryDate(tls) : NONE,
        daysLeft: tls ? (tls.daysLeft < 0 ? "Caducado" : daysText(tls.daysLeft)) : NONE,
        issuer: tls?.issuer ?? NONE,
        checkedAt: check?.checkedAt ?? null,
      };
    })
    .sort((a, b) => rank[a.state] - rank[b.state] || a.name.localeCompare(b.name));
}
