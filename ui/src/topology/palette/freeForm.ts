import { shortId } from "../model";
import { parseHostPort } from "../checks/nodeTargets";
import type { ResourceDescriptor } from "./descriptor";

/** What the palette's free-form add makes: an outside URL probed over HTTP, a TCP port or a DNS name. */
export type FreeFormKind = "url" | "tcp" | "dns";

const NAME = /^(?=.{1,253}$)[A-Za-z0-9_](?:[A-Za-z0-9_-]*[A-Za-z0-9_])?(?:\.[A-Za-z0-9_](?:[A-Za-z0-9_-]*[A-Za-z0-9_])?)*\.?$/;
const IPV4 = /^(?:(?:25[0-5]|2[0-4]\d|1?\d?\d)\.){3}(?:25[0-5]|2[0-4]\d|1?\d?\d)$/;
const IPV6 = /^[0-9A-Fa-f:.]*:[0-9A-Fa-f:.]*$/;

export const isAddress = (text: string) => IPV4.test(text) || IPV6.test(text);

/**
 * The node the typed target makes, or null when the text is not one: a URL as typed, "host:port"
 * for TCP, a host name (and an optional expected address) for DNS.
 */
export function freeFormDescriptor(kind: FreeFormKind, typed: string, expected = ""): ResourceDescriptor | null {
  const text = typed.trim();
  if (text === "") return null;
  if (kind === "url") {
    return { provider: "external", resourceType: "external_api", resourceId: `ext-${shortId()}`, resourceName: text, serviceUrl: text, healthEndpoint: text };
  }
  if (kind === "tcp") {
    const target = parseHostPort(text);
    if (!target) return null;
    return { provider: "external", resourceType: "tcp_check", resourceId: `tcp-${shortId()}`, resourceName: text, check: { kind: "tcp", ...target } };
  }
  const expect = expected.trim();
  if (!NAME.test(text) || (expect !== "" && !isAddress(expect))) return null;
  const check = expect ? { kind: "dns" as const, name: text, expect } : { kind: "dns" as const, name: text };
  return { provider: "external", resourceType: "dns_check", resourceId: `dns-${shortId()}`, resourceName: text, check };
}
