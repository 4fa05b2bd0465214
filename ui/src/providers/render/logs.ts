import { list, optionalText, record, text } from "../clientSupport";

/** One log line as the logs panel shows it: newest last, with its time and level. */
export interface RenderLogLine {
  id: string;
  /** ISO time the provider gives. */
  at: string;
  /** The line's `level` label ("info", "warning", "error", …), empty where it carries none. */
  level: string;
  text: string;
}

/** What the logs panel asks for: whose, how filtered, and how many of the newest lines. */
export interface RenderLogRequest {
  ownerId: string;
  serviceId: string;
  /** A level to keep, or "" for every level. */
  level: string;
  /** Text the lines must hold, or "" for all. */
  text: string;
  wanted: number;
}

/** The time window of the next older page, as the provider hands it back. */
export interface LogWindow {
  startTime: string;
  endTime: string;
}

/** The most lines one page of the provider holds. */
export const RENDER_LOG_PAGE = 100;

/** The query of one page: filters as repeated parameters, newest first, the window once paging. */
export function logsQuery(request: RenderLogRequest, window?: LogWindow): string {
  const query = new URLSearchParams({ ownerId: request.ownerId, resource: request.serviceId, direction: "backward", limit: String(RENDER_LOG_PAGE) });
  if (request.level !== "") query.append("level", request.level);
  if (request.text.trim() !== "") query.append("text", request.text.trim());
  if (window) {
    query.set("startTime", window.startTime);
    query.set("endTime", window.endTime);
  }
  return query.toString();
}

/** The level of a line is one of its labels, `{name: "level", value}`. */
export function toLogLine(raw: unknown): RenderLogLine {
  const line = record(raw);
  const level = list(line.labels).map(record).find((label) => label.name === "level");
  return { id: text(line.id), at: text(line.timestamp), level: optionalText(level?.value) ?? "", text: text(line.message) };
}
