/** How a notice is put before the user: severity ("success", "error", "warning", "info"), title, detail. */
export type NoticeDisplay = (severity: string, title: string, text?: string) => void;

let display: NoticeDisplay = (severity, title, text) => console.error(`[${severity}] ${title}`, text ?? "");

/** The shell hands its toast in at start; until then notices only reach the console. */
export function setNoticeDisplay(next: NoticeDisplay): void {
  display = next;
}

export function showNotice(severity: string, title: string, text?: string): void {
  display(severity, title, text);
}
