import type { TlsFacts } from "./verdict";

/**
 * Certificate expiry warnings: one when a certificate comes within 14 days of expiry, again at 3
 * and at 1 day. What was said is remembered per watched thing and certificate, across passes and
 * reloads, so a reload or a second window never repeats a warning; a renewed certificate (another
 * expiry date) starts over.
 */

export const WARNING_DAYS = [14, 3, 1] as const;

export interface Warned {
  notValidAfter: string;
  /** The last threshold warned of. */
  days: number;
}

export interface CertificateMemory {
  get(key: string): Warned | undefined;
  set(key: string, warned: Warned): void;
}

/** The smallest threshold the certificate is within, or null when none yet (or expired: that is an outage). */
export function thresholdOf(daysLeft: number): number | null {
  if (daysLeft < 0) return null;
  return WARNING_DAYS.filter((days) => daysLeft <= days).at(-1) ?? null;
}

/** The threshold to warn of now, or null; a jump over several thresholds is one warning. */
export function warningDue(tls: TlsFacts, warned: Warned | undefined): number | null {
  const threshold = thresholdOf(tls.daysLeft);
  if (threshold === null) return null;
  const before = warned?.notValidAfter === tls.notValidAfter ? warned.days : null;
  return before === null || threshold < before ? threshold : null;
}

/** Asks and, when a warning is due, remembers it at once: the caller then tells the user. */
export function takeWarning(memory: CertificateMemory, key: string, tls: TlsFacts): number | null {
  const days = warningDue(tls, memory.get(key));
  if (days !== null) memory.set(key, { notValidAfter: tls.notValidAfter, days });
  return days;
}

export const CERTIFICATE_MEMORY_KEY = "torvane-certificate-warnings";

const isWarned = (value: unknown): value is Warned => {
  const { notValidAfter, days } = (value ?? {}) as Partial<Record<keyof Warned, unknown>>;
  return typeof notValidAfter === "string" && typeof days === "number";
};

/** The memory in local storage; an unreadable text is an empty memory, never a failure. */
export function storedCertificateMemory(storage: Pick<Storage, "getItem" | "setItem"> | null): CertificateMemory {
  const read = (): Record<string, unknown> => {
    try {
      const value: unknown = JSON.parse(storage?.getItem(CERTIFICATE_MEMORY_KEY) ?? "{}");
      return typeof value === "object" && value !== null && !Array.isArray(value) ? (value as Record<string, unknown>) : {};
    } catch {
      return {};
    }
  };
  return {
    get(key) {
      const value = read()[key];
      return isWarned(value) ? value : undefined;
    },
    set(key, warned) {
      try {
        storage?.setItem(CERTIFICATE_MEMORY_KEY, JSON.stringify({ ...read(), [key]: warned }));
      } catch (error) {
        console.error("Certificate warnings could not be saved", error);
      }
    },
  };
}

/** The day a certificate ends, as the inspector and the domains list show it. */
export function expiryDate(tls: TlsFacts): string {
  return tls.notValidAfter.slice(0, 10);
}
