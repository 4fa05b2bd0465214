import { FIRST_ACCOUNT } from "../core/accounts";
import type { ProviderEvent } from "./events";
import type { CommandItem, PaletteResource } from "./palette";

/** Which account an object came from, named as the views name it beside the others. */
export interface AccountMark {
  account: string;
  label: string;
}

/** One account's part of a provider's list. */
export interface AccountPart<T> extends AccountMark {
  items: readonly T[];
}

/**
 * A provider's objects of every account as one list, the first account's first. With one account
 * the list is the first account's as it is; with more, every object carries its account's mark,
 * so two accounts' objects never read alike (nor share an id).
 */
export function acrossAccounts<T>(first: AccountPart<T>, others: readonly AccountPart<T>[], mark: (item: T, by: AccountMark) => T): readonly T[] {
  if (others.length === 0) return first.items;
  return [first, ...others].flatMap((part) => part.items.map((item) => mark(item, part)));
}

/** Another account's id keeps the first account's ids as they were (a focus or a node may name them). */
const idFor = (id: string, { account }: AccountMark) => (account === FIRST_ACCOUNT ? id : `${account}/${id}`);

export const markCommandItem = (item: CommandItem, by: AccountMark): CommandItem => ({
  ...item,
  id: idFor(item.id, by),
  subtitle: item.subtitle ? `${by.label} · ${item.subtitle}` : by.label,
  searchable: [...item.searchable, by.label],
  focus: { ...item.focus, account: by.account },
});

export const markResource = (resource: PaletteResource, by: AccountMark): PaletteResource => ({
  ...resource,
  resourceName: `${resource.resourceName} · ${by.label}`,
});

export const markEvent = (event: ProviderEvent, by: AccountMark): ProviderEvent => ({
  ...event,
  id: idFor(event.id, by),
  title: `${event.title} · ${by.label}`,
});
