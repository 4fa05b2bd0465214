import { optionalText, record, text } from "../clientSupport";

/** One log line as the logs panel shows it: newest last, with its time and level. */
export interface KoyebLogLine {
  id: string;
  /** ISO time the provider gives. */
  at: string;
  /**
   * The provider labels a line with the stream it was written to, not a level: what a service
   * writes to stderr reads as an error, the rest as info.
   */
  level: "error" | "info";
  text: string;
}

/** What the logs panel asks for: whose, how filtered, and how many of the newest lines. */
export interface KoyebLogRequest {
  serviceId: string;
  /** Text the lines must hold, or "" for all. */
  text: string;
  wanted: number;
}

/** The time window of the next older page, as the provider hands it back. */
export interface KoyebLogWindow {
  start: string;
  end: string;
}

export const KOYEB_LOG_PAGE = 100;

/** The query of one page: the service's runtime lines, newest first, the window once paging. */
export function logsQuery(request: KoyebLogRequest, window?: KoyebLogWindow): string {
  const query = new URLSearchParams({ type: "runtime", service_id: request.serviceId, order: "desc", limit: String(KOYEB_LOG_PAGE) });
  if (request.text.trim() !== "") query.set("text", request.text.trim());
  if (window) {
    query.set("start", window.start);
    query.set("end", window.end);
  }
  return query.toString();
}

/** Lines carry no id: their time, instance and place on the page tell them apart. */
export function toLogLine(raw: unknown, index: number): KoyebLogLine {
  const line = record(raw);
  const labels = record(line.labels);
  const at = text(line.created_at);
  return {
    id: `${at}#${optionalText(labels.instance_id) ?? ""}#${index}`,
    at,
    level: labels.stream === "stderr" ? "error" : "info",
    text: text(line.msg),
  };
}
