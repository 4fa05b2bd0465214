import { QueryClient } from "@tanstack/react-query";
import { describe, expect, it } from "vitest";
import { mergeNewer, newerInEntry, readIncremental, readsWhole, type IncrementalListing, type IncrementalPlan } from "./incremental";

interface Item {
  id: string;
  at: number;
  state?: string;
}

const item = (id: string, at: number, state = "old"): Item => ({ id, at, state });
const idOf = (i: Item) => i.id;
const timeOf = (i: Item) => i.at;

describe("mergeNewer", () => {
  const held = [item("c", 30), item("b", 20), item("a", 10)];
  it.each([
    { name: "new items go in front", fresh: [item("e", 50), item("d", 40)], cap: 10, ids: ["e", "d", "c", "b", "a"] },
    { name: "an empty delta keeps the list", fresh: [], cap: 10, ids: ["c", "b", "a"] },
    { name: "a changed item replaces its old self in place", fresh: [item("b", 20, "new")], cap: 10, ids: ["c", "b", "a"] },
    { name: "an item read twice is held once, the first read winning", fresh: [item("d", 40, "new"), item("d", 40), item("c", 30, "new")], cap: 10, ids: ["d", "c", "b", "a"] },
    { name: "the list stays within its bound, the oldest dropped", fresh: [item("e", 50), item("d", 40)], cap: 3, ids: ["e", "d", "c"] },
    { name: "fresh items out of order are sorted newest first", fresh: [item("d", 5), item("e", 50)], cap: 10, ids: ["e", "c", "b", "a", "d"] },
  ])("$name", ({ fresh, cap, ids }) => {
    const merged = mergeNewer(held, fresh, idOf, timeOf, cap);
    expect(merged.map(idOf)).toEqual(ids);
    for (const f of fresh) if (ids.includes(f.id)) expect(merged.find((m) => m.id === f.id)?.state).toBe(fresh.find((x) => x.id === f.id)?.state);
  });
});

describe("readsWhole", () => {
  const whole = (sinceFull?: number, partial?: boolean): IncrementalListing<unknown> => ({ items: [], more: false, sinceFull, partial });
  it.each([
    { name: "nothing held", held: undefined, invalidated: false, expected: true },
    { name: "a first read cut off halfway", held: whole(0, true), invalidated: false, expected: true },
    { name: "a Refresh or an action", held: whole(1), invalidated: true, expected: true },
    { name: "a quiet poll", held: whole(1), invalidated: false, expected: false },
    { name: "a listing from before lists were incremental", held: whole(undefined), invalidated: false, expected: false },
    { name: "the poll that is due", held: whole(4), invalidated: false, expected: true },
  ])("$name: $expected", ({ held, invalidated, expected }) => expect(readsWhole(held, invalidated, 5)).toBe(expected));
});

/** A provider of `items` (newest first), counting its reads and showing each page of two. */
function provider(items: Item[]) {
  const reads = { all: 0, newer: 0 };
  const plan: IncrementalPlan<Item> = {
    fullEvery: 3,
    idOf,
    timeOf,
    async readAll(shown) {
      reads.all += 1;
      for (let end = 2; end < items.length; end += 2) shown(items.slice(0, end));
      return { items: [...items], more: false };
    },
    async readNewer(held) {
      reads.newer += 1;
      const newest = held[0]?.at ?? -Infinity;
      return items.filter((i) => i.at > newest);
    },
  };
  return { plan, reads, add: (i: Item) => items.unshift(i), items };
}

describe("readIncremental", () => {
  const key = ["test", "list"];
  /** Fetches the entry as the cache does, the new data stored where the fetch resolves. */
  const poll = (client: QueryClient, plan: IncrementalPlan<Item>) => client.fetchQuery({ queryKey: key, queryFn: () => readIncremental(client, key, plan), staleTime: 0 });

  it("reads whole at first, then only the newer items, and whole again when due", async () => {
    const client = new QueryClient();
    const p = provider([item("b", 20), item("a", 10)]);
    await poll(client, p.plan);
    p.add(item("c", 30));
    const second = await poll(client, p.plan);
    expect(second.items.map(idOf)).toEqual(["c", "b", "a"]);
    expect(p.reads).toEqual({ all: 1, newer: 1 });
    await poll(client, p.plan);
    expect(p.reads).toEqual({ all: 1, newer: 2 });
    // The third poll since the whole read is due, and a whole read replaces what was held.
    p.items.splice(1, 1);
    const whole = await poll(client, p.plan);
    expect(p.reads).toEqual({ all: 2, newer: 2 });
    expect(whole.items.map(idOf)).toEqual(["c", "a"]);
  });

  it("reads whole after an invalidation, and where the newer items are more than one read brings", async () => {
    const client = new QueryClient();
    const p = provider([item("a", 10)]);
    await poll(client, p.plan);
    await client.invalidateQueries({ queryKey: key });
    await poll(client, p.plan);
    expect(p.reads).toEqual({ all: 2, newer: 0 });
    p.plan.readNewer = async () => undefined;
    await poll(client, p.plan);
    expect(p.reads.all).toBe(3);
  });

  it("shows a first read's pages as they come, and keeps an old list shown through a later whole read", async () => {
    const client = new QueryClient();
    const p = provider([item("d", 40), item("c", 30), item("b", 20), item("a", 10)]);
    const seen: (IncrementalListing<Item> | undefined)[] = [];
    client.getQueryCache().subscribe(() => seen.push(client.getQueryData<IncrementalListing<Item>>(key)));
    await poll(client, p.plan);
    expect(seen.find((data) => data?.partial)?.items.map(idOf)).toEqual(["d", "c"]);
    expect(client.getQueryData<IncrementalListing<Item>>(key)).toEqual({ items: p.items, more: false, sinceFull: 0 });
    seen.length = 0;
    await client.invalidateQueries({ queryKey: key });
    await poll(client, p.plan);
    expect(p.reads.all).toBe(2);
    expect(seen.some((data) => data?.partial)).toBe(false);
  });
});

describe("newerInEntry", () => {
  const mine = ["list", 50];
  const theirs = ["list", 20];
  const whole = (...ids: string[]): IncrementalListing<Item> => ({ items: ids.map((id, i) => item(id, 100 - i)), more: false, sinceFull: 1 });
  it.each([
    { name: "answered after mine: the items before my newest", data: whole("d", "c", "b"), at: 2, expected: ["d"] },
    { name: "nothing newer than mine", data: whole("c", "b"), at: 2, expected: [] },
    { name: "answered before mine: asked again", data: whole("d", "c"), at: 0, expected: undefined },
    { name: "not reaching back to my newest: asked again", data: whole("f", "e"), at: 2, expected: undefined },
    { name: "still being read: asked again", data: { ...whole("d", "c"), partial: true }, at: 2, expected: undefined },
    { name: "no such entry", data: undefined, at: 2, expected: undefined },
  ])("$name", ({ data, at, expected }) => {
    const client = new QueryClient();
    client.setQueryData(mine, whole("c", "b", "a"), { updatedAt: 1 });
    if (data) client.setQueryData(theirs, data, { updatedAt: at });
    expect(newerInEntry<Item>(client, { queryKey: mine, newestId: "c" }, theirs, idOf)?.map(idOf)).toEqual(expected);
  });
});
