import { afterEach, describe, expect, it, vi } from "vitest";
import { bookText, emptyBook } from "./accounts";
import { createMirrorWriter, MIRROR_WRITE_DELAY_MS, restoreFromMirror, type MirrorKey } from "./mirror";

const WORKFLOWS = '{"state":{"workflows":[{"id":"w1"}],"activeWorkflowId":"w1"},"version":1}';

/** A mirror.read answer holding these local-storage texts, encoded as the host keeps them. */
const answer = (texts: Record<string, string>) => ({
  entries: Object.fromEntries(Object.entries(texts).map(([key, text]) => [key, JSON.stringify(text)])),
});

function storageWith(items: Record<string, string>, { refuses = false } = {}) {
  const map = new Map(Object.entries(items));
  return {
    map,
    getItem: (key: string) => map.get(key) ?? null,
    setItem: (key: string, value: string) => {
      if (refuses) throw new DOMException("full", "QuotaExceededError");
      map.set(key, value);
    },
  };
}

// Names and scopes only: the tokens stay in the keychain.
const ACCOUNTS = bookText({ ...emptyBook(), render: [{ id: "default", name: "Prod" }, { id: "staging", name: "Staging" }] });

describe("restore from the mirror at start", () => {
  const cases: Array<{
    name: string;
    local: Record<string, string>;
    read: () => Promise<unknown>;
    restored: Record<string, string>;
    refuses?: boolean;
  }> = [
    {
      name: "storage that came back empty gets the workflows, settings and accounts back",
      local: {},
      read: async () => answer({ "torvane-workflows": WORKFLOWS, "torvane-has-seen-onboarding": "true", "torvane-accounts": ACCOUNTS }),
      restored: { "torvane-workflows": WORKFLOWS, "torvane-has-seen-onboarding": "true", "torvane-accounts": ACCOUNTS },
    },
    {
      name: "a real first run has no mirror and stays a first run",
      local: {},
      read: async () => ({ entries: {} }),
      restored: {},
    },
    {
      name: "storage holding any user data keeps it as it is",
      local: { "torvane-vercel-team-id": "team_9" },
      read: async () => answer({ "torvane-workflows": WORKFLOWS }),
      restored: { "torvane-vercel-team-id": "team_9" },
    },
    {
      name: "caches left in storage do not count as user data",
      local: { "torvane-node-history": "[]" },
      read: async () => answer({ "torvane-desktop-notifications": "true" }),
      restored: { "torvane-node-history": "[]", "torvane-desktop-notifications": "true" },
    },
    {
      name: "entries of other keys, damaged or of another shape are no copy",
      local: {},
      read: async () => ({
        entries: { "torvane-node-history": '"[]"', "torvane-workflows": "{damaged", "torvane-vercel-team-id": "42" },
      }),
      restored: {},
    },
    { name: "a mirror that cannot be read restores nothing", local: {}, read: () => Promise.reject("gone"), restored: {} },
    {
      name: "storage that refuses the restore stays empty",
      local: {},
      read: async () => answer({ "torvane-workflows": WORKFLOWS }),
      restored: {},
      refuses: true,
    },
  ];

  it.each(cases)("$name", async ({ local, read, restored, refuses }) => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    const storage = storageWith(local, { refuses });
    const result = await restoreFromMirror(storage, { read });
    expect(Object.fromEntries(storage.map)).toEqual(restored);
    expect(result.restored).toBe(Object.keys(restored).some((key) => !(key in local)));
  });
});

describe("mirror writes", () => {
  afterEach(() => {
    vi.useRealTimers();
    vi.restoreAllMocks();
  });

  /** A writer over one source per key whose text the test sets, and the host's writes. */
  function fixture(known: Partial<Record<MirrorKey, string>> = {}, write = vi.fn(async () => null)) {
    vi.useFakeTimers();
    const writer = createMirrorWriter({ write }, known);
    const texts = new Map<MirrorKey, string | null>();
    const listeners = new Map<MirrorKey, () => void>();
    const source = (key: MirrorKey, text: string | null) => {
      texts.set(key, text);
      writer.source(key, () => texts.get(key) ?? null, (listener) => listeners.set(key, listener));
    };
    const change = (key: MirrorKey, text: string | null) => {
      texts.set(key, text);
      listeners.get(key)!();
    };
    const wait = () => vi.advanceTimersByTimeAsync(MIRROR_WRITE_DELAY_MS);
    return { writer, write, source, change, wait };
  }

  it("writes a burst of changes once, after the delay, and only what differs from the mirror", async () => {
    const f = fixture({ "torvane-has-seen-onboarding": "true" });
    f.source("torvane-has-seen-onboarding", "true");
    f.source("torvane-workflows", null);
    await f.wait();
    expect(f.write).not.toHaveBeenCalled();

    for (const name of ["a", "ab", "abc"]) f.change("torvane-workflows", `{"name":"${name}"}`);
    await vi.advanceTimersByTimeAsync(MIRROR_WRITE_DELAY_MS - 1);
    expect(f.write).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(f.write.mock.calls).toEqual([["torvane-workflows", JSON.stringify('{"name":"abc"}')]]);

    f.change("torvane-workflows", '{"name":"abc"}');
    f.change("torvane-has-seen-onboarding", null);
    await f.wait();
    expect(f.write.mock.calls.slice(1)).toEqual([["torvane-has-seen-onboarding", null]]);
  });

  it("writes at once on flush, and tries a failed write again with the next change", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    const write = vi.fn().mockRejectedValueOnce("No se guardó la copia local").mockResolvedValue(null);
    const f = fixture({}, write);
    f.source("torvane-vercel-team-id", "team_1");
    f.writer.flush();
    expect(write).toHaveBeenCalledTimes(1);
    await f.wait();

    f.change("torvane-vercel-team-id", "team_1");
    await f.wait();
    expect(write.mock.calls).toEqual([
      ["torvane-vercel-team-id", '"team_1"'],
      ["torvane-vercel-team-id", '"team_1"'],
    ]);
  });
});
