import { describe, expect, it } from "vitest";
import { hasRevealToggle, MASK, shownValue, targetChip } from "./envVars";
import { eventTags, newProjectRecord, productionAlias, sourceRepo } from "./projects";

describe("env var values", () => {
  it.each([
    ["plain", false, "on", false],
    ["encrypted", false, MASK, true],
    ["encrypted", true, "s3cret", true],
    ["secret", false, MASK, true],
    ["system", true, "s3cret", true],
    // Vercel never hands a sensitive value back: revealing it would show an empty value.
    ["sensitive", true, MASK, false],
    ["a type to come", false, MASK, true],
    ["a type to come", true, "s3cret", true],
  ])("a %s variable, revealed %s, reads %s", (type, revealed, text, toggle) => {
    expect(shownValue({ type, value: type === "plain" ? "on" : "s3cret" }, revealed)).toBe(text);
    expect(hasRevealToggle(type)).toBe(toggle);
  });

  it("labels targets", () => {
    expect(["production", "preview", "development", "other"].map((t) => targetChip(t).label)).toEqual(["Prod", "Prev", "Dev", "Dev"]);
  });
});

describe("projects", () => {
  const form = { name: "  shop ", framework: "", useGithub: false, githubRepo: "", namespaceRepo: "" };

  it.each([
    ["a trimmed name alone", form, { name: "shop" }],
    ["the namespace repository", { ...form, namespaceRepo: "acme/shop", framework: "astro" }, { name: "shop", framework: "astro", gitRepository: { type: "github", repo: "acme/shop" } }],
    ["the GitHub repository when ticked", { ...form, useGithub: true, githubRepo: "me/shop", namespaceRepo: "acme/x" }, { name: "shop", gitRepository: { type: "github", repo: "me/shop" } }],
    ["no repository when ticked without a choice", { ...form, useGithub: true, namespaceRepo: "acme/x" }, { name: "shop" }],
  ])("builds the new project record: %s", (_, input, record) => {
    expect(newProjectRecord(input)).toEqual(record);
  });

  it("reads source, production alias and webhook tags", () => {
    expect([sourceRepo({ org: "acme", repo: "web" }), sourceRepo({ repo: "web" }), sourceRepo(undefined)]).toEqual(["acme/web", "web", null]);
    expect([productionAlias({ name: "p" }), productionAlias({ name: "p", targets: { production: {} } })]).toEqual([null, "—"]);
    expect(eventTags(["a", "b", "c", "d", "e", "f", "g", "h"])).toEqual({ shown: ["a", "b", "c"], more: 5 });
  });
});
