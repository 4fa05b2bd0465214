import type { ContentAssertion, NodeCheck, WorkflowNode } from "../model";

/**
 * A node's TCP or DNS target and its content assertion, read from the stored record. A stored
 * value comes from any older or hand-edited file, so one of the wrong shape is no target: the
 * node then stays as it was, never a check the host would refuse on every pass.
 */

const isText = (value: unknown, max: number): value is string => typeof value === "string" && value !== "" && value.length <= max;

export function nodeCheckOf(node: Pick<WorkflowNode, "check">): NodeCheck | null {
  const check = node.check as Partial<Record<string, unknown>> | undefined;
  if (check?.kind === "tcp") {
    const { host, port } = check;
    return isText(host, 253) && Number.isInteger(port) && (port as number) >= 1 && (port as number) <= 65535
      ? { kind: "tcp", host, port: port as number }
      : null;
  }
  if (check?.kind === "dns") {
    const { name, expect } = check;
    if (!isText(name, 253)) return null;
    return isText(expect, 45) ? { kind: "dns", name, expect } : { kind: "dns", name };
  }
  return null;
}

const isEquals = (value: unknown): value is string | number | boolean | null =>
  value === null || ["string", "number", "boolean"].includes(typeof value);

export function assertionOf(node: Pick<WorkflowNode, "assertion">): ContentAssertion | null {
  const assertion = node.assertion as Partial<Record<string, unknown>> | undefined;
  if (assertion?.kind === "contains") return isText(assertion.text, 1000) ? { kind: "contains", text: assertion.text } : null;
  if (assertion?.kind === "json-field" && isText(assertion.path, 200) && isEquals(assertion.equals)) {
    return { kind: "json-field", path: assertion.path, equals: assertion.equals };
  }
  return null;
}

/** "host:port" as typed, an IPv6 host in brackets; null when it is not one. */
export function parseHostPort(text: string): { host: string; port: number } | null {
  const match = /^\s*(\[[0-9a-fA-F:.]+\]|[^\s:[\]/]+):(\d{1,5})\s*$/.exec(text);
  if (!match) return null;
  const port = Number(match[2]);
  if (port < 1 || port > 65535) return null;
  return { host: match[1].replace(/^\[(.*)\]$/, "$1"), port };
}

/** How the inspector and the canvas name a TCP or DNS target. */
export function checkTargetText(check: NodeCheck): string {
  if (check.kind === "dns") return check.expect ? `${check.name} → ${check.expect}` : check.name;
  return check.host.includes(":") ? `[${check.host}]:${check.port}` : `${check.host}:${check.port}`;
}
