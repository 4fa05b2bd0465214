import { PROBE_TIMEOUT_MS } from "../healthChecker";
import type { NodeCheck } from "../model";
import type { CheckResult } from "./verdict";

/**
 * A TCP or DNS node's check through the host: connect time, or lookup time, as latency. A check
 * the host refuses or could not run is a check without an answer; the host ends it at its limit.
 */
export async function runNetCheck(check: NodeCheck): Promise<CheckResult> {
  try {
    const { invoke } = await import("../../bridge/invoke");
    if (check.kind === "tcp") {
      const answer = await invoke("net.tcp_check", { host: check.host, port: check.port, timeoutMs: PROBE_TIMEOUT_MS });
      return { latencyMs: answer.ok ? answer.latencyMs : -1, status: null, ...(answer.error ? { netError: answer.error } : {}) };
    }
    const answer = await invoke("net.dns_check", { name: check.name, ...(check.expect ? { expect: check.expect } : {}), timeoutMs: PROBE_TIMEOUT_MS });
    return {
      latencyMs: answer.ok ? answer.latencyMs : -1,
      status: null,
      addresses: answer.addresses,
      ...(answer.error ? { netError: answer.error } : {}),
    };
  } catch {
    return { latencyMs: -1, status: null };
  }
}
