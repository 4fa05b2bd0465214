/**
 * A list read over the provider's pages. `more` is true when the provider holds items that are not
 * here (the page chain was cut at the cap, or the provider announced a next page that was not read),
 * so a view can say the list is incomplete instead of silently showing a part as the whole.
 */
export interface Listing<T> {
  items: T[];
  more: boolean;
}

/** The most items one list holds; beyond it the listing says `more`. */
export const LIST_CAP = 1000;

/**
 * One page as a client reads it: its items and the cursor of the next page, absent where reading
 * stops. `more` says the provider has items beyond a page after which the client chose to stop.
 */
export interface Page<T, C> {
  items: T[];
  next?: C;
  more?: boolean;
}

/**
 * Follows the provider's pages from the first until one says it is the last, or until `cap` items
 * are held. An empty page ends the chain too, so a provider that keeps handing out cursors over
 * nothing cannot keep the loop going.
 */
export async function collectPages<T, C>(readPage: (cursor: C | undefined) => Promise<Page<T, C>>, cap = LIST_CAP): Promise<Listing<T>> {
  const items: T[] = [];
  let cursor: C | undefined;
  for (;;) {
    const page = await readPage(cursor);
    items.push(...page.items);
    if (page.next === undefined || page.items.length === 0) return { items: items.slice(0, cap), more: items.length > cap || page.more === true };
    if (items.length >= cap) return { items: items.slice(0, cap), more: true };
    cursor = page.next;
  }
}
