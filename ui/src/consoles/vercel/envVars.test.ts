import { describe, expect, it } from "vitest";
import { hasRevealToggle, MASK, shownValue, targetChip } from "./envVars";
import { eventTags, newProjectRecord, productionAlias, sourceRepo } from "./projects";

describe("env var values", () => {
  it.each([
    ["plain", false, "on", true],
    ["encrypted", false, MASK, false],
    ["encrypted", true, "s3cret", false],
    ["secret", false, MASK, false],
    ["sensitive", true, "s3cret", false],
  ])("a %s variable, revealed %s, reads %s", (type, revealed, text, plain) => {
    expect(shownValue({ type, value: type === "plain" ? "on" : "s3cret" }, revealed)).toBe(text);
    expect(hasRevealToggle(type)).toBe(!plain);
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
