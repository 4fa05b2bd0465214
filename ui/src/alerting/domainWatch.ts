import { createStore, type StoreApi } from "zustand/vanilla";
import type { ProbeResult } from "../bridge/proxyFetch";
import type { NotificationFields } from "../core/appStore";
import type { ProviderId } from "../core/providers";
import type { ProviderDomain } from "../providers/descriptor";
import { createAlertBook, type AlertBook } from "./alertBook";
import { DEFAULT_ALERT_POLICY, type AlertNotice } from "./alertState";

/**
 * The certificates of the user's custom domains at the providers, read every 6 hours while the
 * app runs and once at the start, after the lists load. A certificate coming to its end is
 * warned of as a node's is (the shared warning memory, keyed by the domain); an expired or
 * refused one raises the domain's alert at its first check, since a certificate does not
 * recover by itself between two checks 6 hours apart.
 */

export const DOMAIN_CHECK_PERIOD_MS = 6 * 60 * 60_000;

/** How long a domain's answer is waited for: a TLS handshake with a distant server may take a while. */
const PROBE_TIMEOUT_MS = 10_000;

export type DomainTls = NonNullable<ProbeResult["tls"]>;
export type DomainTlsError = NonNullable<ProbeResult["tlsError"]>;

/** What the last check of a domain found; no certificate facts and no error: it did not answer. */
export interface DomainCheck {
  checkedAt: number;
  tls?: DomainTls;
  tlsError?: DomainTlsError;
}

export interface DomainWatchState {
  domains: readonly ProviderDomain[];
  checks: Readonly<Record<string, DomainCheck>>;
  /** A pass (lists and checks) is under way. */
  checking: boolean;
}

/** One provider's list; `read` is null while the provider has no token (then it has no domains here). */
export interface DomainSource {
  provider: ProviderId;
  read: (() => Promise<ProviderDomain[]>) | null;
}

/** The shared certificate warnings: the threshold to warn of now, remembered at once, or null. */
export type CertificateWarnings = (key: string, tls: DomainTls) => number | null;

export interface DomainWatchDeps {
  sources(): readonly DomainSource[];
  probe(url: string, init: { timeoutMs: number }): Promise<ProbeResult>;
  warnings: CertificateWarnings;
  notify(fields: NotificationFields): void;
  alerts?: AlertBook;
  now?: () => number;
}

export const domainKey = (name: string) => `domain:${name}`;

/** A certificate that ended or was refused: the domain is down for its visitors. */
export const certificateFails = (check: DomainCheck) => check.tlsError !== undefined || (check.tls !== undefined && check.tls.daysLeft < 0);

/** The domains of each provider now: a list that failed keeps what was known of its provider. */
function mergeLists(before: readonly ProviderDomain[], sources: readonly DomainSource[], lists: readonly PromiseSettledResult<ProviderDomain[]>[]) {
  return sources.flatMap((source, index) => {
    const list = lists[index];
    if (list.status === "fulfilled") return list.value;
    return source.read ? before.filter((domain) => domain.provider === source.provider) : [];
  });
}

const daysWord = (days: number) => (days === 1 ? "1 día" : `${days} días`);

function warningNotice(domain: ProviderDomain, tls: DomainTls): NotificationFields {
  return {
    service: domain.provider,
    severity: "warning",
    title: `El certificado de ${domain.name} caduca en ${daysWord(Math.max(tls.daysLeft, 0))}`,
    body: `${domain.owner} · vence el ${tls.notValidAfter.slice(0, 10)} · emisor ${tls.issuer}`,
    cause: `certificate:${domainKey(domain.name)}`,
  };
}

function alertNotice(domain: ProviderDomain, notice: AlertNotice, check: DomainCheck): NotificationFields | null {
  if (notice === null) return null;
  const about = { service: domain.provider, cause: domainKey(domain.name), target: "alerts" };
  if (notice === "recover") return { ...about, severity: "success", title: `El certificado de ${domain.name} vuelve a ser válido`, body: domain.owner };
  const why = check.tlsError === undefined || check.tlsError === "expired" ? "ha caducado" : "no es válido";
  return { ...about, severity: "error", title: `El certificado de ${domain.name} ${why}`, body: `${domain.owner} · los visitantes ven un error de seguridad` };
}

export interface DomainWatch {
  store: StoreApi<DomainWatchState>;
  /** The first pass at once, then one every 6 hours until `stop`. */
  start(): void;
  stop(): void;
  /** Lists and checks again now; a pass under way is the one answered. */
  checkNow(): Promise<void>;
}

export function createDomainWatch(deps: DomainWatchDeps): DomainWatch {
  const store = createStore<DomainWatchState>()(() => ({ domains: [], checks: {}, checking: false }));
  const alerts = deps.alerts ?? createAlertBook({ ...DEFAULT_ALERT_POLICY, raiseAfter: 1 });
  const now = deps.now ?? Date.now;
  let running: Promise<void> | null = null;
  let timer: ReturnType<typeof setTimeout> | null = null;

  const judge = (domain: ProviderDomain, check: DomainCheck) => {
    const key = domainKey(domain.name);
    if (check.tls && !certificateFails(check)) {
      if (deps.warnings(key, check.tls) !== null) deps.notify(warningNotice(domain, check.tls));
    }
    // No answer says nothing of the certificate: the alert stays as it was.
    if (!check.tls && !check.tlsError) return;
    const notice = alertNotice(domain, alerts.check(key, !certificateFails(check), check.checkedAt), check);
    if (notice) deps.notify(notice);
  };

  const checkDomain = async (domain: ProviderDomain) => {
    let check: DomainCheck;
    try {
      const { tls, tlsError } = await deps.probe(`https://${domain.name}/`, { timeoutMs: PROBE_TIMEOUT_MS });
      check = { checkedAt: now(), ...(tls ? { tls } : {}), ...(tlsError ? { tlsError } : {}) };
    } catch {
      check = { checkedAt: now() };
    }
    store.setState((state) => ({ checks: { ...state.checks, [domain.name]: check } }));
    judge(domain, check);
  };

  const pass = async () => {
    store.setState({ checking: true });
    try {
      const sources = deps.sources();
      const lists = await Promise.allSettled(sources.map((source) => source.read?.() ?? Promise.resolve([])));
      const domains = mergeLists(store.getState().domains, sources, lists);
      const names = new Set(domains.map((domain) => domain.name));
      store.setState((state) => ({
        domains,
        checks: Object.fromEntries(Object.entries(state.checks).filter(([name]) => names.has(name))),
      }));
      await Promise.all(domains.map(checkDomain));
    } finally {
      store.setState({ checking: false });
    }
  };

  const checkNow = () => {
    running ??= pass().finally(() => {
      running = null;
    });
    return running;
  };

  const schedule = () => {
    timer = setTimeout(() => {
      void checkNow();
      schedule();
    }, DOMAIN_CHECK_PERIOD_MS);
  };

  return {
    store,
    start() {
      if (timer !== null) return;
      void checkNow();
      schedule();
    },
    stop() {
      if (timer !== null) clearTimeout(timer);
      timer = null;
    },
    checkNow,
  };
}
