import { describe, expect, it } from "vitest";
import { commandNeeds, detailsComplete, INITIAL_FORM, newService, scheduleProblem, type CreateForm } from "./createForm";

const form = (change: Partial<CreateForm>): CreateForm => ({ ...INITIAL_FORM, name: "job", repo: "https://github.com/a/b", ...change });

describe("what each service type needs", () => {
  it.each([
    ["a web service on node", "web_service", "node", { build: "required", start: "required" }],
    ["a worker on python", "background_worker", "python", { build: "required", start: "required" }],
    ["a cron job on go", "cron_job", "go", { build: "required", start: "required" }],
    ["a web service from a Dockerfile", "web_service", "docker", { build: "none", start: "none" }],
    ["a static site", "static_site", "node", { build: "optional", start: "none" }],
  ])("%s", (_case, type, runtime, needs) => {
    expect(commandNeeds({ type, runtime })).toEqual(needs);
  });

  it.each<[string, Partial<CreateForm>, boolean]>([
    ["a native runtime without commands", {}, false],
    ["a native runtime with only a build command", { buildCommand: "npm ci" }, false],
    ["a native runtime with blank commands", { buildCommand: " ", startCommand: " " }, false],
    ["a native runtime with both commands", { buildCommand: "npm ci", startCommand: "npm start" }, true],
    ["Docker without commands", { runtime: "docker" }, true],
    ["a static site without a build command", { type: "static_site" }, true],
    ["a cron job without a schedule", { type: "cron_job", runtime: "docker" }, false],
    ["a cron job with a wrong schedule", { type: "cron_job", runtime: "docker", schedule: "0 3 * *" }, false],
    ["a cron job with a schedule", { type: "cron_job", runtime: "docker", schedule: "0 3 * * *" }, true],
  ])("%s is complete: %s", (_case, change, complete) => {
    expect(detailsComplete(form(change))).toBe(complete);
  });

  it("sends a cron job's schedule with single spaces, and no schedule for other types", () => {
    const cron = form({ type: "cron_job", schedule: "  */15   9-17 * * mon-fri ", buildCommand: "npm ci", startCommand: "node job.js" });
    expect(newService(cron, "tea-1")).toMatchObject({ type: "cron_job", schedule: "*/15 9-17 * * mon-fri", runtime: "node" });
    expect(newService(form({ schedule: "0 3 * * *" }), "tea-1")).not.toHaveProperty("schedule");
  });
});

describe("cron schedules", () => {
  it.each([
    "* * * * *",
    "0 3 * * *",
    "*/15 9-17 * * 1-5",
    "0,30 0 1,15 * *",
    "5 4 * jan,JUL sun",
    "0 0 1-31/2 1-12 0-6",
    "59 23 31 12 6",
  ])("takes %j", (schedule) => {
    expect(scheduleProblem(schedule)).toBeNull();
  });

  it.each([
    ["", "A cron job needs a schedule, e.g. 0 3 * * * for every day at 03:00 UTC."],
    ["   ", "A cron job needs a schedule, e.g. 0 3 * * * for every day at 03:00 UTC."],
    ["0 3 * *", "A schedule has five fields (minute, hour, day of month, month, day of week); this one has 4."],
    ["0 0 3 * * *", "A schedule has five fields (minute, hour, day of month, month, day of week); this one has 6."],
    ["@daily", "A schedule has five fields (minute, hour, day of month, month, day of week); this one has 1."],
    ["60 * * * *", 'The minute "60" is not valid: use *, a number from 0 to 59, a range a-b, a list a,b or a step */n.'],
    ["0 24 * * *", 'The hour "24" is not valid: use *, a number from 0 to 23, a range a-b, a list a,b or a step */n.'],
    ["0 0 0 * *", 'The day of month "0" is not valid: use *, a number from 1 to 31, a range a-b, a list a,b or a step */n.'],
    ["0 0 * 13 *", 'The month "13" is not valid: use *, a number from 1 to 12, a range a-b, a list a,b or a step */n.'],
    ["0 0 * * 7", 'The day of week "7" is not valid: use *, a number from 0 to 6, a range a-b, a list a,b or a step */n.'],
    ["*/0 * * * *", 'The minute "*/0" is not valid: use *, a number from 0 to 59, a range a-b, a list a,b or a step */n.'],
    ["0 17-9 * * *", 'The hour "17-9" is not valid: use *, a number from 0 to 23, a range a-b, a list a,b or a step */n.'],
    ["0,,30 * * * *", 'The minute "0,,30" is not valid: use *, a number from 0 to 59, a range a-b, a list a,b or a step */n.'],
    ["0 0 * * monday", 'The day of week "monday" is not valid: use *, a number from 0 to 6, a range a-b, a list a,b or a step */n.'],
  ])("refuses %j: %s", (schedule, problem) => {
    expect(scheduleProblem(schedule)).toBe(problem);
  });
});
