import { PROVIDER_BY_ID, type ProviderId } from "../../core/providers";
import type { CommandItem } from "../../providers/palette";
import { PROVIDER_TABLE } from "../../providers/table";

/**
 * Entries of the command palette: views and provider objects whose names match the query.
 * Selecting an entry switches views; a provider entry also asks its console to show the object.
 */

export type EntryProvider = "nav" | ProviderId;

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

export interface PaletteWorkflow {
  id: string;
  name: string;
}

/** One provider's objects, as its descriptor lists them. */
export interface ProviderItems {
  provider: ProviderId;
  items: readonly CommandItem[];
}

export interface PaletteInputs {
  workflows: readonly PaletteWorkflow[];
  /** In the table's order, which the entries keep. */
  providers: readonly ProviderItems[];
}

/** The providers whose objects the palette finds; each has a console view of its own. */
const SEARCHED_PROVIDERS = PROVIDER_TABLE.filter((descriptor) => descriptor.useCommandItems !== undefined).map(({ id }) => id);

export const PALETTE_VIEWS: readonly string[] = ["dashboard", ...SEARCHED_PROVIDERS, "topology", "notifications", "settings"];

export const MAX_ENTRIES = 12;
const PER_PROVIDER = 5;

const NAV_COLOR = "var(--accent)";

export const entryColor = (provider: EntryProvider): string => (provider === "nav" ? NAV_COLOR : (PROVIDER_BY_ID[provider].accentColor ?? NAV_COLOR));

function contains(text: string | undefined | null, q: string): boolean {
  return (text ?? "").toLowerCase().includes(q);
}

function matching<T>(items: readonly T[], matches: (item: T) => boolean, toEntry: (item: T) => PaletteEntry) {
  return items.filter(matches).slice(0, PER_PROVIDER).map(toEntry);
}

/** An object's subtitle starts with its provider: objects of several providers often share a name. */
const objectSubtitle = (provider: ProviderId, item: CommandItem) => `${PROVIDER_BY_ID[provider].label} · ${item.subtitle}`;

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
  const objects = inputs.providers.flatMap(({ provider, items }) =>
    matching(
      items,
      (item) => item.searchable.some((text) => contains(text, q)),
      (item): PaletteEntry => ({ id: item.id, title: item.title, subtitle: objectSubtitle(provider, item), provider, view: provider, focus: item.focus }),
    ),
  );
  return [...views, ...workflows, ...objects].slice(0, MAX_ENTRIES);
}

/** The text of the result area when there is no row to show. */
export function emptyResultText(query: string): string {
  return query === "" ? "Empieza a escribir para buscar..." : `Sin resultados para “${query}”`;
}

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

/** Ctrl or Meta with "k"; Shift turns the key value into "K", which does not count. */
export function isPaletteToggle(event: { key: string; ctrlKey: boolean; metaKey: boolean }): boolean {
  return (event.ctrlKey || event.metaKey) && event.key === "k";
}

/** The shortcut as the keyboard at hand labels it: the command key only on a Mac. */
export const toggleHint = (platform: string): string => (platform.startsWith("Mac") ? "⌘K" : "Ctrl K");
