import { describe, expect, it } from "vitest";
import { accountsOf, bookText, emptyBook, newAccountId, readBook, withAccount, withoutAccount, type AccountBook } from "./accounts";

const book = (parts: Partial<AccountBook>): AccountBook => ({ ...emptyBook(), ...parts });

describe("the stored book of accounts", () => {
  it.each([
    { name: "an upgrade from the single Team ID: it scopes the first Vercel account", stored: null, legacy: "team_acme", want: book({ vercel: [{ id: "default", name: "", teamId: "team_acme" }] }) },
    { name: "an upgrade without a Team ID: no entries, the keychain's items stand for themselves", stored: null, legacy: "", want: emptyBook() },
    { name: "an unreadable book falls back as an upgrade", stored: "{oops", legacy: " team_1 ", want: book({ vercel: [{ id: "default", name: "", teamId: "team_1" }] }) },
    { name: "a book of another version is not read as this one", stored: JSON.stringify({ version: 9, accounts: {} }), legacy: null, want: emptyBook() },
    {
      name: "a stored book wins over the older setting, dropping what it cannot read",
      stored: JSON.stringify({
        version: 2,
        accounts: {
          render: [{ id: "default", name: "Cliente A" }, { id: "client-b", name: "Cliente B" }, { id: "client-b", name: "again" }, { id: "Bad Id", name: "x" }, { name: "no id" }],
          vercel: [{ id: "team", name: "Equipo", teamId: "team_9" }],
          unknown: [{ id: "x", name: "y" }],
        },
      }),
      legacy: "team_old",
      want: book({
        render: [
          { id: "default", name: "Cliente A" },
          { id: "client-b", name: "Cliente B" },
        ],
        vercel: [{ id: "team", name: "Equipo", teamId: "team_9" }],
      }),
    },
  ])("$name", ({ stored, legacy, want }) => {
    expect(readBook(stored, legacy)).toEqual(want);
  });

  it("reads back what it writes, each provider's list its own", () => {
    let written = withAccount(emptyBook(), "vercel", { id: "team-a", name: "Equipo A", teamId: "team_a" });
    written = withAccount(written, "render", { id: "default", name: "Cliente" });
    expect(emptyBook().render).not.toBe(emptyBook().vercel);
    expect(readBook(bookText(written), null)).toEqual(written);
  });
});

describe("a provider's accounts", () => {
  it("lists the first account whenever its token is there, first, then the others in the order they came", () => {
    let kept = withAccount(emptyBook(), "vercel", { id: "team-b", name: "B" });
    kept = withAccount(kept, "vercel", { id: "team-a", name: "A" });
    expect(accountsOf(kept, "vercel", true).map(({ id }) => id)).toEqual(["default", "team-b", "team-a"]);
    expect(accountsOf(kept, "vercel", false).map(({ id }) => id)).toEqual(["team-b", "team-a"]);
    kept = withAccount(kept, "vercel", { id: "default", name: "Personal" });
    expect(accountsOf(kept, "vercel", true).map(({ name }) => name)).toEqual(["Personal", "B", "A"]);
    expect(accountsOf(withoutAccount(kept, "vercel", "team-b"), "vercel", true).map(({ id }) => id)).toEqual(["default", "team-a"]);
  });

  it.each([
    { existing: [], name: "Equipo", id: "default" },
    { existing: ["default"], name: "Equipo Ácme / Prod", id: "equipo-acme-prod" },
    { existing: ["default", "equipo"], name: "Equipo", id: "equipo-2" },
    { existing: ["default", "equipo", "equipo-2"], name: "equipo", id: "equipo-3" },
    { existing: ["default"], name: "Default", id: "cuenta" },
    { existing: ["default"], name: "!!!", id: "cuenta" },
  ])("names a new account after $name beside $existing: $id", ({ existing, name, id }) => {
    expect(newAccountId(existing, name)).toBe(id);
  });
});
