import { readFileSync } from "node:fs";
import { join } from "node:path";
import { expect, it } from "vitest";
import { LITERAL_COLORS } from "./literalColors";

const theme = readFileSync(join(__dirname, "theme.css"), "utf8");
const variable = (name: string) => new RegExp(`--${name}:\\s*([^;]+);`).exec(theme)?.[1].trim().toLowerCase();

it("keeps every literal colour equal to its variable of the theme", () => {
  for (const [name, value] of Object.entries(LITERAL_COLORS)) expect([name, variable(name)]).toEqual([name, value]);
});
