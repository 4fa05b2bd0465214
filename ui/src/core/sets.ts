/** A copy of `set` with `id` added, or removed where it was in: the step of any open/shown toggle. */
export function toggled(set: ReadonlySet<string>, id: string): Set<string> {
  const next = new Set(set);
  if (!next.delete(id)) next.add(id);
  return next;
}
