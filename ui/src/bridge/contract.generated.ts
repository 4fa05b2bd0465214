// Generated from config/bridge-contract.json by ui/scripts/generate-bridge-contract.mjs:
// edit the contract and run the script, not this file.

/** An event channel the page made (`window.__TORVANE__.Channel`); it travels as its id. */
export type HostChannel = object;

export interface BridgeCommands {
  "get_token": { args: { service: string; account?: string }; answer: string };
  "set_token": { args: { service: string; token: string; account?: string }; answer: null };
  "delete_token": { args: { service: string; account?: string }; answer: null };
  "list_accounts": { args: { service: string }; answer: { account: string }[] };
  "http.fetch": { args: { id: number | string; method: string; url: string; headers?: [string, string][]; body?: string | null; bodyBase64?: string; maxRedirections?: number; connectTimeout?: number; proxy?: never; danger?: { acceptInvalidCerts?: boolean; acceptInvalidHostnames?: boolean } }; answer: { status: number; statusText: string; url: string; headers: [string, string][]; body: string; bodyEncoding: "utf8" | "base64" } };
  "http.probe": { args: { id?: number | string; url: string; headers?: [string, string][]; timeoutMs?: number; assert?: { kind: "contains"; text: string } | { kind: "json-field"; path: string; equals: string | number | boolean | null } }; answer: { status: number; ok: boolean; latencyMs: number; tls?: { notValidAfter: string; issuer: string; daysLeft: number }; tlsError?: "expired" | "unknown-issuer" | "name-mismatch" | "invalid"; assertion?: "match" | "no-match" | "not-json" | "too-large" } };
  "http.cancel": { args: { id: number | string }; answer: null };
  "net.tcp_check": { args: { host: string; port: number; timeoutMs?: number }; answer: { ok: boolean; latencyMs: number; error?: "refused" | "timeout" | "unreachable" | "not-found" } };
  "net.dns_check": { args: { name: string; expect?: string; timeoutMs?: number }; answer: { ok: boolean; latencyMs: number; addresses: string[]; error?: "not-found" | "timeout" | "mismatch" } };
  "opener.open_url": { args: { url: string; with?: string }; answer: null };
  "opener.reveal_item_in_dir": { args: { path: string }; answer: null };
  "mirror.write": { args: { key: "torvane-workflows" | "torvane-has-seen-onboarding" | "torvane-desktop-notifications" | "torvane-vercel-team-id" | "torvane-accounts"; value: string | null }; answer: null };
  "mirror.read": { args: Record<string, never>; answer: { entries: unknown } };
  "network.watch": { args: { channel: HostChannel }; answer: { online: boolean }; events: { online: boolean } };
  "downloads.watch": { args: { channel: HostChannel }; answer: null; events: { name: string; path: string; ok: boolean; reason?: string } };
  "notification.notify": { args: { title: string; body?: string; target?: string }; answer: null };
  "notification.watch_clicks": { args: { channel: HostChannel }; answer: null; events: { target: string } };
  "notification.request_permission": { args: Record<string, never>; answer: "granted" | "denied" | "prompt" | "prompt-with-rationale" };
  "notification.is_permission_granted": { args: Record<string, never>; answer: boolean | null };
  "updater.check": { args: Record<string, never>; answer: { rid: number; currentVersion: string; version: string; date?: string; body?: string; rawJson: unknown } | null };
  "updater.download_and_install": { args: { rid: number; onEvent: HostChannel }; answer: null; events: { event: "Started"; data: { contentLength: number | null } } | { event: "Progress"; data: { chunkLength: number } } | { event: "Finished"; data?: null } };
  "process.restart": { args: Record<string, never>; answer: never };
  "tray.set_state": { args: { state: "ok" | "degraded" | "down" | "attention" | "offline"; tooltip: string; alerts: { id: string; title: string; view: string }[]; muted: boolean }; answer: null };
  "tray.watch": { args: { channel: HostChannel }; answer: null; events: { action: "check-now" | "mute" | "unmute" | "open"; view?: string } };
  "power.watch": { args: { channel: HostChannel }; answer: { available: boolean }; events: { sleeping: boolean } };
  "autostart.get": { args: Record<string, never>; answer: { enabled: boolean } };
  "autostart.set": { args: { enabled: boolean }; answer: { enabled: boolean } };
  "history.append": { args: { results: { workflow: string; node: string; at: number; ok: boolean; latencyMs?: number; unknown?: boolean }[] }; answer: null };
  "history.import": { args: { buckets: { workflow: string; node: string; at: number; widthMs: number; count: number; failures: number; p50?: number; p95?: number }[] }; answer: null };
  "history.series": { args: { workflow: string; node: string; from: number; to: number; step: "minute" | "hour" | "day" }; answer: { buckets: { at: number; count: number; failures: number; p50: number | null; p95: number | null }[] } };
  "history.uptime": { args: { workflow: string; node: string; spans: ("24h" | "7d" | "30d" | "90d" | "365d")[] }; answer: { spans: { span: string; count: number; failures: number; uptime: number | null; p50: number | null; p95: number | null }[] } };
  "history.incidents": { args: { from?: number; to?: number; acknowledged?: boolean }; answer: { incidents: unknown[] } };
  "history.incident_open": { args: { root: string; affected: string[]; cause: string; at: number }; answer: { id: number } };
  "history.incident_close": { args: { incident: number; at: number }; answer: null };
  "history.incident_ack": { args: { incident: number; acknowledged: boolean }; answer: null };
  "history.incident_note": { args: { incident: number; text: string; at: number }; answer: null };
  "history.record_deploys": { args: { outcomes: { provider: string; account: string; project: string; id: string; state: string; createdAt: number; readyAt?: number }[] }; answer: { added: number; updated: number } };
  "history.deploys": { args: { provider?: string; account?: string; project?: string; from?: number; to?: number }; answer: { deploys: unknown[] } };
  "history.export": { args: { kind: "series" | "incidents" | "deploys"; workflow?: string; node?: string; from?: number; to?: number; step?: "minute" | "hour" | "day"; acknowledged?: boolean; provider?: string; account?: string; project?: string }; answer: { csv: string } };
  "history.notice": { args: Record<string, never>; answer: { message: string | null } };
}

export type CommandName = keyof BridgeCommands;
export type CommandArgs<C extends CommandName> = BridgeCommands[C]["args"];
export type CommandAnswer<C extends CommandName> = BridgeCommands[C]["answer"];
export type CommandEvent<C extends CommandName> = BridgeCommands[C] extends { events: infer E } ? E : never;
