import { accentOf } from "../../core/providers";

/**
 * Entries of the command palette: views and provider objects whose names match the query.
 * Selecting an entry switches views; a provider entry also asks its console to show the object.
 */

export type EntryProvider = "nav" | "vercel" | "render" | "resend" | "koyeb";

export interface PaletteEntry {
  id: string;
  title: string;
  subtitle: string;
  provider: EntryProvider;
  /** The view to switch to. */
  view: string;
  /** The console tab and item to show there, for entries that stand for one provider object. */
  focus?: { tab: string; item: string };
  /** The workflow to open in the topology view. */
  workflowId?: string;
}

export interface PaletteDeployment {
  uid: string;
  name: string;
  url?: string | null;
  meta?: { githubCommitMessage?: string } | null;
}
export interface PaletteRenderService {
  id: string;
  name: string;
  type?: string;
}
export interface PaletteEmail {
  id: string;
  to?: string[] | string;
  subject?: string;
}
export interface PaletteKoyebApp {
  id: string;
  name: string;
}

export interface PaletteWorkflow {
  id: string;
  name: string;
}

export interface PaletteInputs {
  workflows: readonly PaletteWorkflow[];
  deployments: readonly PaletteDeployment[];
  renderServices: readonly PaletteRenderService[];
  emails: readonly PaletteEmail[];
  koyebApps: readonly PaletteKoyebApp[];
}

export const PALETTE_VIEWS = [
  "dashboard",
  "vercel",
  "render",
  "resend",
  "koyeb",
  "topology",
  "notifications",
  "settings",
] as const;

export const MAX_ENTRIES = 12;
const PER_PROVIDER = 5;

export const ENTRY_COLORS: Record<EntryProvider, string> = {
  vercel: accentOf("vercel"),
  render: accentOf("render"),
  resend: accentOf("resend"),
  koyeb: accentOf("koyeb"),
  nav: "#818cf8",
};

function contains(text: string | undefined | null, q: string): boolean {
  return (text ?? "").toLowerCase().includes(q);
}

function firstRecipient(to: PaletteEmail["to"]): string {
  return (Array.isArray(to) ? to[0] : to) ?? "";
}

function matching<T>(items: readonly T[], matches: (item: T) => boolean, toEntry: (item: T) => PaletteEntry) {
  return items.filter(matches).slice(0, PER_PROVIDER).map(toEntry);
}

export function buildPaletteEntries(query: string, inputs: PaletteInputs): PaletteEntry[] {
  if (query.trim() === "") return [];
  // Only emptiness looks at the trimmed text: "ver " must not match "vercel".
  const q = query.toLowerCase();

  const views = PALETTE_VIEWS.filter((view) => view.includes(q)).map(
    (view): PaletteEntry => ({
      id: `nav-${view}`,
      title: view.charAt(0).toUpperCase() + view.slice(1),
      subtitle: "Vista",
      provider: "nav",
      view,
    }),
  );
  const workflows = matching(
    inputs.workflows,
    (w) => contains(w.name, q),
    (w) => ({ id: `w-${w.id}`, title: w.name, subtitle: "Workflow", provider: "nav", view: "topology", workflowId: w.id }),
  );
  const deployments = matching(
    inputs.deployments,
    (d) => contains(d.name, q) || contains(d.meta?.githubCommitMessage, q),
    (d) => ({
      id: `v-${d.uid}`,
      title: d.name,
      subtitle: d.meta?.githubCommitMessage || d.url || "",
      provider: "vercel",
      view: "vercel",
      focus: { tab: "deployments", item: d.uid },
    }),
  );
  const services = matching(
    inputs.renderServices,
    (s) => contains(s.name, q),
    (s) => ({
      id: `r-${s.id}`,
      title: s.name,
      subtitle: s.type || "service",
      provider: "render",
      view: "render",
      focus: { tab: "services", item: s.id },
    }),
  );
  const emails = matching(
    inputs.emails,
    (e) => contains(firstRecipient(e.to), q) || contains(e.subject, q),
    (e) => ({
      id: `m-${e.id}`,
      title: firstRecipient(e.to),
      subtitle: e.subject || "email",
      provider: "resend",
      view: "resend",
      focus: { tab: "emails", item: e.id },
    }),
  );
  const apps = matching(
    inputs.koyebApps,
    (a) => contains(a.name, q),
    (a) => ({
      id: `k-${a.id}`,
      title: a.name,
      subtitle: "Koyeb app",
      provider: "koyeb",
      view: "koyeb",
      focus: { tab: "apps", item: a.id },
    }),
  );
  return [...views, ...workflows, ...deployments, ...services, ...emails, ...apps].slice(0, MAX_ENTRIES);
}

/** The text of the result area when there is no row to show. */
export function emptyResultText(query: string): string {
  return query === "" ? "Empieza a escribir para buscar..." : `Sin resultados para “${query}”`;
}

/** Ctrl or Meta with "k"; Shift turns the key value into "K", which does not count. */
/**
 * The highlighted entry after a key in the search field: Down and Up move it, stopping at the
 * ends; null for any other key, which the field keeps for its text.
 */
export function movedHighlight(index: number, key: string, count: number): number | null {
  if (count === 0) return null;
  if (key === "ArrowDown") return Math.min(index + 1, count - 1);
  if (key === "ArrowUp") return Math.max(index - 1, 0);
  return null;
}

export function isPaletteToggle(event: { key: string; ctrlKey: boolean; metaKey: boolean }): boolean {
  return (event.ctrlKey || event.metaKey) && event.key === "k";
}
